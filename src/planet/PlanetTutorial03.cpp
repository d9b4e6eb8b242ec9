#include "planet/PlanetTutorial03.h"

#include "planet/PlanetMissionMng.h"
#include "progress/tutorial/TutorialPopup.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

PlanetTutorial03::PlanetTutorial03() : PlanetTutorialPopup("Groups", kId)
{
}

void PlanetTutorial03::onStart()
{
    if (PlanetMissionMng::instance().countNewMissions() > 0)
        m_delay = ZTime::fromSeconds(kDelaySeconds);
}

void PlanetTutorial03::onStop()
{
    // The manager ticks every tutorial: a wait left running would point on another screen.
    m_delay = ZTime();
    getPopup().hideAll();
}

void PlanetTutorial03::tick(const ZTime& elapsed)
{
    if (m_delay <= ZTime())
        return;
    m_delay -= elapsed;
    if (m_delay <= ZTime()) {
        m_delay = ZTime();
        showPlanetArrow();
    }
}

void PlanetTutorial03::showPlanetArrow()
{
    markStarted();
    Widget* screen = widgetServices().getCurrentLayout();
    Widget* toolbar = screen != nullptr ? screen->findChild("toolbar", true) : nullptr;
    const Widget* planet = toolbar != nullptr ? toolbar->findChild("planet", true) : nullptr;
    // A button that carries its own arrow needs none from here.
    if (planet != nullptr && planet->hasProperty("popup"))
        return;
    showToolbarArrow("planet", "NEW_MISSION_AVAILABLE");
}
