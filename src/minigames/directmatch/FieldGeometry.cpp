/*
 * Limits the landing sound by time: at the default interval, landings at 1000, 1050 and 1100 ms
 * sound twice.
 */
#include "minigames/directmatch/FieldGeometry.h"

#include "core/time/Clock.h"
#include "render/widgets/ButtonServices.h"

namespace vo_directmatch {

void LandingClick::land()
{
    const std::int64_t now = Clock::nowMillis();
    if (now - lastClickMillis < clickIntervalMillis)
        return;
    lastClickMillis = now;
    playInterfaceSound("element_click");
}

} // namespace vo_directmatch
