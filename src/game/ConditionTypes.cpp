/*
 * Ties ten string keys to condition classes in the shared FactoryRegistry and then installs
 * ConditionList as the container for an episode's conditions; both have to be in place before an
 * episode is read.
 */
#include "game/ConditionTypes.h"

#include "core/app/FactoryRegistry.h"
#include "game/ConditionList.h"
#include "game/conditions/AllElements.h"
#include "game/conditions/AnyElement.h"
#include "game/conditions/AnyElementReaction.h"
#include "game/conditions/CheckElements.h"
#include "game/conditions/CheckReaction.h"
#include "game/conditions/CheckReactionPropertyValue.h"
#include "game/conditions/CountElements.h"
#include "game/conditions/Initial.h"
#include "game/conditions/ProgressPercents.h"
#include "game/conditions/QuestElements.h"

void registerConditionTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<Conditions::Initial>("initial");
    registry.registerType<Conditions::CheckElements>("check_elements");
    registry.registerType<Conditions::CheckReaction>("check_reaction");
    registry.registerType<Conditions::CountElements>("count_elements");
    registry.registerType<Conditions::AllElements>("all_elements");
    registry.registerType<Conditions::QuestElements>("quest_elements");
    registry.registerType<Conditions::AnyElement>("any_element");
    registry.registerType<Conditions::AnyElementReaction>("any_element_reaction");
    registry.registerType<Conditions::ProgressPercents>("progress_percents");
    // The key is part of the data format: episode data that names this condition has to use
    // exactly this spelling, so changing the string here would leave such conditions unmade.
    registry.registerType<Conditions::CheckReactionPropertyValue>("check_rection_property");
    ConditionList::install();
}
