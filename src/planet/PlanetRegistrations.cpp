/*
 * Makes planet mode known to the rest of the program through two separate functions, one for the
 * type factories and one for the tutorials.
 */
#include "planet/PlanetRegistrations.h"

#include "core/app/FactoryRegistry.h"
#include "planet/PlanetCinemaElement.h"
#include "planet/PlanetLayout.h"
#include "planet/PlanetMissionWidget.h"
#include "planet/PlanetNewMissionBadge.h"
#include "planet/PlanetTutorial01.h"
#include "planet/PlanetTutorial02.h"
#include "planet/PlanetTutorial03.h"
#include "planet/PlanetWidget.h"
#include "progress/tutorial/TurorialMng.h"

#include <memory>

void registerPlanetFactories()
{
    FactoryRegistry& registry = FactoryRegistry::instance();
    registry.registerType<PlanetWidget>("PlanetWidget");
    registry.registerType<PlanetLayout>("PlanetLayout");
    registry.registerType<PlanetMissionWidget>("PlanetMissionWidget");
    registry.registerType<PlanetNewMissionBadge>("PlanetNewMissionBadge");
    // The cinema element comes with its own registration function, so it is only handed the
    // registry.
    registerPlanetCinemaElement(registry);
}

void addPlanetTutorials()
{
    TurorialMng& tutorials = TurorialMng::getInstance();
    // Ownership passes to the manager. Each call creates three new tutorials.
    tutorials.add(std::make_unique<PlanetTutorial01>());
    tutorials.add(std::make_unique<PlanetTutorial02>());
    tutorials.add(std::make_unique<PlanetTutorial03>());
}
