#include "universe/UniverseRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "universe/UniverseGameLayout.h"
#include "universe/UniverseGameWidget.h"

void registerUniverseTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<UniverseGameWidget>("UniverseGameWidget");
    registry.registerType<UniverseGameLayout>("UniverseGameLayout");
}
