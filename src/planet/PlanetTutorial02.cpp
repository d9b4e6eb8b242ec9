/*
 * Waits for the event that the first tutorial's finish posts and answers it by marking itself
 * started and showing an arrow at the toolbar's back button.
 */
#include "planet/PlanetTutorial02.h"

#include "core/events/Event.h"
#include "progress/tutorial/TutorialPopup.h"

namespace {

// Must stay equal to the name PlanetTutorial01::finish dispatches, or the arrow never appears.
constexpr char kShowSecond[] = "e_show_tut_02";

} // namespace

PlanetTutorial02::PlanetTutorial02() : PlanetTutorialPopup("Planet", kId)
{
}

void PlanetTutorial02::onStart()
{
    listen(kShowSecond);
}

void PlanetTutorial02::onStop()
{
    getPopup().hideAll();
    unlistenAll();
}

bool PlanetTutorial02::processEvent(Event* event)
{
    if (event != nullptr && event->name == kShowSecond && !isComplete())
        showBackArrow();
    return false;
}

void PlanetTutorial02::showBackArrow()
{
    markStarted();
    showToolbarArrow("back", "PLANET_HINT1");
}
