/*
 * Binds the universe's widget classes to the names under which the factory registry knows them, so
 * registerUniverseTypes has to run before anything asks the registry for one of the five names.
 */
#include "universe/UniverseRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "universe/PromoButtonSelector.h"
#include "universe/UniverseGameLayout.h"
#include "universe/UniverseGameWidget.h"
#include "universe/VimbleUniverseController.h"
#include "universe/VimbleUniverseWidget.h"

void registerUniverseTypes()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<UniverseGameWidget>("UniverseGameWidget");
    registry.registerType<UniverseGameLayout>("UniverseGameLayout");
    registry.registerType<VimbleUniverseWidget>("VimbleUniverseWidget");
    registry.registerType<VimbleUniverseController>("VimbleUniverseController");
    registry.registerType<PromoButtonSelector>("PromoButtonSelector");
}
