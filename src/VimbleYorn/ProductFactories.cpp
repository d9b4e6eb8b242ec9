/*
 * Ties the names under which product objects are requested to the classes that implement them,
 * using the single FactoryRegistry instance. Both entry points end in the same list, so a type
 * added there is registered whichever one is called.
 */
#include "VimbleYorn/ProductFactories.h"

#include "VimbleYorn/AchievementsCheckerVimbleYorn.h"
#include "VimbleYorn/ArtifactsBadge.h"
#include "VimbleYorn/VOCloudSyncProgressLabel.h"
#include "VimbleYorn/VOSaveConverter.h"
#include "VimbleYorn/VimbleYornGame.h"
#include "artifacts/ArtifactSubmit.h"
#include "artifacts/ArtifactsDesc.h"
#include "artifacts/ArtifactsLandscapeLayout.h"
#include "artifacts/ArtifactsMenu.h"
#include "artifacts/ArtifactsPortraitLayout.h"
#include "core/app/FactoryRegistry.h"
#include "minigames/directmatch/Bejoined.h"
#include "minigames/matchtrix/MatchTrix.h"
#include "minigames/menu/MiniGamesMenu.h"
#include "minigames/menu/ResetBtnAnimator.h"
#include "promo/ArtefactPromoWidget.h"

// Runs the optional planet registration before the product types; null skips that step.
void registerProductFactories(void (*registerPlanet)())
{
    if (registerPlanet != nullptr)
        registerPlanet();
    registerProductFactories();
}

void registerProductFactories()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // The string, not the class name, is the key, and the two can differ: ResetBtnAnimator is
    // registered as "ResetBtnAnim". Renaming a class needs no change to its string, but changing a
    // string breaks whoever asks for the old one.
    registry.registerType<VimbleYornGame>("current_game");
    registry.registerType<AchievementsCheckerVimbleYorn>("achievements_checker");
    registry.registerType<VOCloudSyncProgressLabel>("CloudSyncProgressLabel");
    registry.registerType<VOSaveConverter>("VimbleYornSaveConverter");
    registry.registerType<ArtifactSubmit>("ArtifactSubmit");
    registry.registerType<ArtifactsMenu>("ArtifactsMenu");
    registry.registerType<ArtifactsLandscapeLayout>("ArtifactsLandscapeLayout");
    registry.registerType<ArtifactsPortraitLayout>("ArtifactsPortraitLayout");
    registry.registerType<ArtifactsDesc>("ArtifactsDesc");
    registry.registerType<ArtefactPromoWidget>("ArtefactPromoWidget");
    registry.registerType<ArtifactsBadge>("ArtifactsBadge");
    registry.registerType<Bejoined>("Bejoined");
    registry.registerType<MatchTrix>("MatchTrix");
    registry.registerType<MiniGamesMenu>("MiniGamesMenu");
    registry.registerType<ResetBtnAnimator>("ResetBtnAnim");
}
