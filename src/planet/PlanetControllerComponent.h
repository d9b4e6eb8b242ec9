#pragma once

#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"

class IPlanetControl;

// A part of the planet view control that moves, zooms or turns the planet widget.
class PlanetControllerComponent {
public:
    virtual ~PlanetControllerComponent() = default;
    virtual void setControl(IPlanetControl* control) { m_control = control; }
    virtual void update(const ZTime& elapsed) = 0;
    virtual bool isActive() const = 0;

protected:
    IPlanetControl* m_control = nullptr; // not owned
};

// Geometry of the planet widget shared by the components (see PlanetControl.cpp).
namespace planetgeometry {
// Centre of the widget's rect in its parent's coordinates; (0, 0) without a control widget.
ofPoint planetCentre(const IPlanetControl& control);
// Moves the widget so that its local bounds are centred on the point.
void setPlanetCentre(const IPlanetControl& control, const ofPoint& centre);
ofPoint screenCentre(const IPlanetControl& control);
// The widget's uniform scale; 1 without a widget.
float planetScale(const IPlanetControl& control);
// The direction t of the way (0..1) between two directions (degrees), the shorter way round.
float blendDirections(float fromDegrees, float toDegrees, float t);
} // namespace planetgeometry
