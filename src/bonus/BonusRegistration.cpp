/*
 * Ties the names used in configuration and layout data to the classes built for them, so a new
 * bonus kind needs a line here before it can be created by name.
 */
#include "bonus/BonusRegistration.h"

#include "bonus/BonusHandlerInstalledGame.h"
#include "bonus/BonusHandlerSubscribe.h"
#include "bonus/BonusScrollList.h"
#include "bonus/OfferWallHandler.h"
#include "core/app/FactoryRegistry.h"
#include "online/FeaturedImage.h"

void registerBonusTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // BonusScrollList::rebuild compares an entry's "class" with this same text to leave the bonus
    // out where no mail can be sent, so the two must change together.
    registry.registerType<BonusHandlerSubscribe>("bonus_subscribe");
    registry.registerType<TapResearchHandler>("bonus_tabresearch");
    registry.registerType<AdGateMediaHandler>("bonus_adgatemedia");
    registry.registerType<FyberHandler>("bonus_fyber");
    registry.registerType<SurvataHandler>("bonus_survata");
    registry.registerType<IronsrcHandler>("bonus_ironsrc");
    registry.registerType<AdGemHandler>("bonus_adgem");
    registry.registerType<OffertoroHandler>("bonus_offertoro");
    registry.registerType<FakeVideoOfferHandler>("bonus_fakevideooffer");
    registry.registerType<FeaturedImage>("FeaturedImage");
    registry.registerType<BonusHandlerInstalledGame>("bonus_install");
    registry.registerType<BonusScrollList>("BonusList");
}
