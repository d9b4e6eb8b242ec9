#pragma once

#include <cstdint>
#include <string>

class GameFlow;

// The screen's geometry the pan bounds of the city picture are measured with.
struct PlanetScreenGeometry {
    float virtualWidth = 0.0f;
    float virtualHeight = 0.0f;
    float usableWidth = 0.0f;
    float usableHeight = 0.0f;
    float fitScale = 1.0f;
    float contentScale = 1.0f;
};

// What planet mode asks of the application: the game flow, the current screen's name, the
// time of the last frame and the screen metrics. The application
// installs the real answers; the defaults come from the widget services and the core clock.
class PlanetServices {
public:
    virtual ~PlanetServices() = default;

    // The installed services, or the defaults; never null.
    static PlanetServices& instance();
    // Not owned; null goes back to the defaults.
    static void setInstance(PlanetServices* services);

    // The application's game flow; the widget services' answer by default.
    virtual GameFlow* getGameFlow();
    // The current screen's name; empty without one.
    virtual std::string getCurrentLayoutName();
    // Application::getLastUpdateTime: whole seconds since 1970; the core clock before the
    // first frame or without an application.
    virtual std::int64_t getLastUpdateTime();
    // ScreenMetrics; by default the widget services' virtual size filling the screen.
    virtual PlanetScreenGeometry getScreenGeometry();
};

// A whole number of the configuration, or the default while the key is absent or there is
// no configuration.
long planetConfigLong(const std::string& key, long defaultValue);
