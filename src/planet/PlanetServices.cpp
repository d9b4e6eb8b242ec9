/*
 * Answers planet mode's questions about the application through one replaceable object. Callers go
 * through instance(), which gives the installed services or a built-in default. The default
 * methods pass the questions on to the widget services, the application and the clock.
 */
#include "planet/PlanetServices.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/time/Clock.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

namespace {

PlanetServices* g_planetServices = nullptr;

} // namespace

PlanetServices& PlanetServices::instance()
{
    // Created on the first call and kept, so going back to the defaults needs no new object.
    static PlanetServices defaults;
    return g_planetServices != nullptr ? *g_planetServices : defaults;
}

void PlanetServices::setInstance(PlanetServices* services)
{
    // Only the pointer is kept, so the object must outlive its installation or be replaced by null
    // first.
    g_planetServices = services;
}

GameFlow* PlanetServices::getGameFlow()
{
    return widgetServices().getGameFlow();
}

std::string PlanetServices::getCurrentLayoutName()
{
    const Widget* layout = widgetServices().getCurrentLayout();
    return layout != nullptr ? layout->getName() : std::string();
}

std::int64_t PlanetServices::getLastUpdateTime()
{
    // Before the first frame the application's time is 0, which a stamp reads as "never".
    const Application* application = Application::instance();
    const std::int64_t frameTime = application != nullptr ? application->getLastUpdateTime() : 0;
    return frameTime > 0 ? frameTime : Clock::nowSeconds();
}

PlanetScreenGeometry PlanetServices::getScreenGeometry()
{
    WidgetServices& widgets = widgetServices();
    PlanetScreenGeometry geometry;
    geometry.virtualWidth = widgets.getVirtualWidth();
    geometry.virtualHeight = widgets.getVirtualHeight();
    geometry.contentScale = widgets.getContentScale();
    // Since fitScale stays 1, the mover's division by the content scale gives back the virtual
    // size, and the pan margins come out as 0 apart from rounding.
    geometry.usableWidth = geometry.virtualWidth * geometry.contentScale;
    geometry.usableHeight = geometry.virtualHeight * geometry.contentScale;
    return geometry;
}

long planetConfigLong(const std::string& key, long defaultValue)
{
    const Config* config = Application::currentConfig();
    // The key is tested first, so an absent one gives the caller's default.
    return config != nullptr && config->has(key) ? config->getLong(key) : defaultValue;
}
