/*
 * Runs the base show first, then sets the fresh count.
 */
#include "planet/PlanetNewMissionBadge.h"

#include "planet/PlanetMissionMng.h"

void PlanetNewMissionBadge::onShow()
{
    Badge::onShow();
    setCount(PlanetMissionMng::instance().countNewMissions());
}
