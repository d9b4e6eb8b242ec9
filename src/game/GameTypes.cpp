#include "game/GameTypes.h"

#include "core/app/FactoryRegistry.h"
#include "game/ConditionTypes.h"
#include "game/Game.h"

void registerGameTypes()
{
    registerConditionTypes();
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<Game>("Game");
    registry.registerType<Game>("main");
}
