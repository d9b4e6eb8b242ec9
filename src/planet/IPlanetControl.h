#pragma once

#include "core/geom/ofRectangle.h"

class PlanetMover;
class PlanetRotate;
class PlanetScaler;
class Widget;

// What the view's components, the parallax and the cinema see of the planet view control.
class IPlanetControl {
public:
    static constexpr int kPlanetMode = 0;
    static constexpr int kCityMode = 1;

    virtual PlanetMover& getMover() = 0;
    virtual PlanetScaler& getScaler() = 0;
    virtual PlanetRotate& getRotate() = 0;
    // Null before a widget was set.
    virtual Widget* getWidget() const = 0;
    // (0, 0, virtual width, virtual height).
    virtual ofRectangle getScreenRect() const = 0;
    // kCityMode for the flat city picture, kPlanetMode for the round planet.
    virtual int getMode() const = 0;
    virtual ~IPlanetControl() = default;
};
