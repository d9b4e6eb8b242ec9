/*
 * Binds type names to widget classes in the shared FactoryRegistry, so that widgets can be asked
 * for by a string instead of a C++ type. One call covers the whole progress area: status bar,
 * notification, reaction log, episode widgets, teasers, menus, quest progress screens and
 * tutorials, with the tutorial conditions added last by their own function. Nothing is kept here;
 * the registry holds the result.
 */
#include "progress/ProgressRegistration.h"

#include "core/app/FactoryRegistry.h"
#include "progress/episode/DragResetWidget.h"
#include "progress/episode/GameProgressWidget.h"
#include "progress/episode/NextEpisodeWidget.h"
#include "progress/log/ReactionLogItem.h"
#include "progress/log/ReactionLogWidget.h"
#include "progress/menus/QuestsMenu.h"
#include "progress/menus/TreeMainGame.h"
#include "progress/notification/NotificationWidget.h"
#include "progress/quests/QuestProgressScreens.h"
#include "progress/statusbar/StatusBarActionBox.h"
#include "progress/statusbar/StatusBarArtDescHeader.h"
#include "progress/statusbar/StatusBarControl.h"
#include "progress/statusbar/StatusBarElements.h"
#include "progress/statusbar/StatusBarGoal.h"
#include "progress/statusbar/StatusBarGroups.h"
#include "progress/statusbar/StatusBarItem.h"
#include "progress/statusbar/StatusBarPentagram.h"
#include "progress/statusbar/StatusBarProgress.h"
#include "progress/statusbar/StatusBarQuestEndMsg.h"
#include "progress/teaser/BlinkFullScreen.h"
#include "progress/teaser/FloatingElements.h"
#include "progress/teaser/FlyingElements.h"
#include "progress/teaser/LayoutTeaser.h"
#include "progress/teaser/TeaserTextAlpha.h"
#include "progress/teaser/TeaserTextFromLeft.h"
#include "progress/tutorial/GlowTutorialOne.h"
#include "progress/tutorial/GlowTutorialThree.h"
#include "progress/tutorial/GlowTutorialTwoAHalf.h"
#include "progress/tutorial/TutorialArrow.h"
#include "progress/tutorial/TutorialConditionTypes.h"

// Has to run before anything looks up one of these names. A new widget type needs both its header
// above, since registerType takes the class as a template argument, and a line here.
void registerProgressTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    // The string is the key for lookups and is independent of the class name: a class can be
    // renamed freely, but a changed string no longer matches whoever asks for the old one.
    registry.registerType<StatusBarControl>("StatusBarControl");
    registry.registerType<StatusBarElements>("StatusBarElements");
    registry.registerType<StatusBarGroups>("StatusBarGroups");
    registry.registerType<StatusBarProgress>("StatusBarProgress");
    registry.registerType<StatusBarPentagram>("StatusBarPentagram");
    registry.registerType<StatusBarItem>("StatusBarItem");
    registry.registerType<StatusBarActionBox>("StatusBarActionBox");
    registry.registerType<StatusBarGoal>("StatusBarGoal");
    registry.registerType<StatusBarQuestEndMsg>("StatusBarQuestEndMsg");
    registry.registerType<StatusBarArtDescHeader>("StatusBarArtDescHeader");
    // Here the key is shorter than the class name: "Notification" stands for NotificationWidget,
    // so a search for the class name will not find the places that use the key.
    registry.registerType<NotificationWidget>("Notification");
    registry.registerType<ReactionLogWidget>("ReactionLogWidget");
    // The row of a reaction in a box of its own (the share box).
    registry.registerType<ReactionLogItem>("ReactionLogItem");
    registry.registerType<DragResetWidget>("DragResetWidget");
    registry.registerType<NextEpisodeWidget>("NextEpisodeWidget");
    registry.registerType<GameProgressWidget>("GameProgressWidget");
    // The key is "Teaser", without the "Layout" that the class carries; the progress screens below
    // keep that prefix in their keys.
    registry.registerType<LayoutTeaser>("Teaser");
    registry.registerType<BlinkFullScreen>("BlinkFullScreen");
    registry.registerType<TeaserTextFromLeft>("TeaserTextFromLeft");
    registry.registerType<TeaserTextAlpha>("TeaserTextAlpha");
    registry.registerType<FloatingElements>("FloatingElements");
    registry.registerType<FlyingElements>("FlyingElements");
    registry.registerType<QuestsMenu>("QuestsMenu");
    // The product game object replaces this with its own tree screen.
    registry.registerType<TreeMainGame>("TreeMainGame");
    // Each progress screen has a key of its own, so one can be replaced or dropped without
    // touching the others.
    registry.registerType<LayoutSurvivorProgress>("LayoutSurvivorProgress");
    registry.registerType<LayoutSantaProgress>("LayoutSantaProgress");
    registry.registerType<LayoutPrincessProgress>("LayoutPrincessProgress");
    registry.registerType<LayoutQADProgress>("LayoutQADProgress");
    registry.registerType<Layout20thProgress>("Layout20thProgress");
    registry.registerType<LayoutYornVsSkarnProgress>("LayoutYornVsSkarnProgress");
    registry.registerType<TutorialArrow>("TutorialArrow");
    registry.registerType<GlowTutorialOne>("GlowTutorialOne");
    registry.registerType<GlowTutorialTwoAHalf>("GlowTutorialTwoAHalf");
    registry.registerType<GlowTutorialThree>("GlowTutorialThree");
    // The condition types keep their own list; calling it from here means that whoever registers
    // the progress types need not know about it.
    registerTutorialConditionTypes();
}
