/*
 * Ties the type names that layouts use to the widget classes behind them. One function enters
 * every pair into the shared FactoryRegistry, so it has to run before a layout that names one of
 * these types is built. The names are plain strings, independent of the class names: a class can
 * be renamed freely, but a changed string no longer matches the layouts that use it.
 */
#include "play/PlayRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "play/alphabet/AlphabetLine.h"
#include "play/alphabet/AlphabetWidget.h"
#include "play/alphabet/LayoutAlphabetView.h"
#include "play/alphabet/LayoutAlphabetViewPortrait.h"
#include "play/encyclopedia/LayoutEncyclopedia.h"
#include "play/episodes/EpisodeButton.h"
#include "play/groups/GroupImage.h"
#include "play/groups/GroupLandscapeWidgetElements.h"
#include "play/groups/GroupLandscapeWidgetGroups.h"
#include "play/hint/LayoutHint1.h"
#include "play/landscape/GroupLandscapeGameWidget.h"
#include "play/landscape/LayoutGroupsLandscape.h"
#include "play/landscape/PuzzleUndoWidget.h"
#include "play/landscape/UndoLayout.h"
#include "play/pictures/ElementWidget.h"
#include "play/pictures/TeaserElementImage.h"
#include "play/portrait/GroupPortraitWidgetGroups.h"
#include "play/portrait/LayoutGroups.h"
#include "play/reaction/LayoutReaction.h"
#include "play/reaction/LayoutReactionResultLandscape.h"
#include "play/reaction/LayoutReactionResultPortrait.h"
#include "play/reaction/QuoteWidget.h"
#include "play/slots/ElementSlot.h"

void registerPlayTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // A new widget for these screens needs its header included above and a line here. The compiler
    // checks the class but not the string, so a misspelt name shows up only when a layout asks for
    // it.
    registry.registerType<ElementWidget>("ElementWidget");
    registry.registerType<TeaserElementImage>("TeaserElementImage");
    // Layouts name element pictures by the general name too: the same class.
    registry.registerType<TeaserElementImage>("ElementImage");
    registry.registerType<GroupImage>("GroupImage");
    // Landscape and portrait classes are registered side by side under separate names. Nothing
    // here looks at the screen's orientation; the name a layout uses decides which class it gets.
    registry.registerType<GroupLandscapeWidgetGroups>("GroupLandscapeWidgetGroups");
    registry.registerType<GroupLandscapeWidgetElements>("GroupLandscapeWidgetElements");
    registry.registerType<AlphabetWidget>("AlphabetWidget");
    registry.registerType<AlphabetLine>("AlphabetLine");
    registry.registerType<LayoutAlphabetView>("LayoutAlphabetView");
    registry.registerType<LayoutAlphabetViewPortrait>("LayoutAlphabetViewPortrait");
    registry.registerType<LayoutEncyclopedia>("LayoutEncyclopedia");
    registry.registerType<EpisodeButton>("EpisodeButton");
    // A second name for the class registered just above; both must stay as long as layouts use
    // either.
    registry.registerType<EpisodeButton>("EpisodeControl");
    registry.registerType<ElementSlot>("ElementSlot");
    registry.registerType<LayoutReaction>("LayoutReaction");
    registry.registerType<LayoutReactionResultLandscape>("LayoutReactionResultLandscape");
    registry.registerType<LayoutReactionResultPortrait>("LayoutReactionResultPortrait");
    // The registered name is shorter than the class name: layouts have to say "Quote", not
    // "QuoteWidget".
    registry.registerType<QuoteWidget>("Quote");
    registry.registerType<LayoutGroups>("LayoutGroups");
    registry.registerType<GroupPortraitWidgetGroups>("GroupPortraitWidgetGroups");
    registry.registerType<GroupLandscapeGameWidget>("GroupLandscapeGameWidget");
    registry.registerType<LayoutGroupsLandscape>("LayoutGroupsLandscape");
    registry.registerType<UndoLayout>("UndoLayout");
    registry.registerType<PuzzleUndoWidget>("PuzzleUndoWidget");
    registry.registerType<LayoutHint1>("LayoutHint1");
}
