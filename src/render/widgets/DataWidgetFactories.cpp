/*
 * Binds layout tag names to the data-bound widget classes in the shared factory registry. Each
 * string equals its class name here, yet it is a separate key: renaming a class leaves the tag
 * unchanged, and changing the string changes which tag creates the widget.
 */
#include "render/widgets/DataWidgetFactories.h"

#include "core/app/FactoryRegistry.h"
#include "render/widgets/Badge.h"
#include "render/widgets/EventSwitchWidget.h"
#include "render/widgets/ProductID.h"
#include "render/widgets/ResetControl.h"
#include "render/widgets/ScoreWidget.h"

void registerDataWidgetTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<ScoreWidget>("ScoreWidget");
    registry.registerType<Badge>("Badge");
    registry.registerType<QuestProgressBadge>("QuestProgressBadge");
    registry.registerType<EpisodeBadge>("EpisodeBadge");
    registry.registerType<EventSwitchWidget>("EventSwitchWidget");
    registry.registerType<ConditionCheckerWidget>("ConditionCheckerWidget");
    registry.registerType<ResetControl>("ResetControl");
    registry.registerType<ProductID>("ProductID");
    registry.registerType<VersionWidget>("VersionWidget");
}
