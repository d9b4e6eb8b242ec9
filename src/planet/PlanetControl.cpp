/*
 * Works out the planet widget's centre, scale and blended directions, and drives the mover, scaler
 * and rotate from one place. The geometry helpers reach the widget through the control's
 * getWidget, so setWidget has to come first; until then they fall back to the origin, to a scale
 * of 1 or to doing nothing.
 */
#include "planet/PlanetControl.h"

#include "planet/PlanetMover.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetScaler.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <cmath>
#include <numbers>

namespace planetgeometry {

ofPoint planetCentre(const IPlanetControl& control)
{
    const Widget* widget = control.getWidget();
    if (widget == nullptr)
        return {};
    const ofRectangle& rect = widget->getRect();
    return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

void setPlanetCentre(const IPlanetControl& control, const ofPoint& centre)
{
    Widget* widget = control.getWidget();
    if (widget == nullptr)
        return;
    const ofRectangle& bounds = widget->getBounds();
    widget->setPosition(centre.x - bounds.width * 0.5f, centre.y - bounds.height * 0.5f);
}

ofPoint screenCentre(const IPlanetControl& control)
{
    const ofRectangle screen = control.getScreenRect();
    return {screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
}

float planetScale(const IPlanetControl& control)
{
    const Widget* widget = control.getWidget();
    return widget != nullptr ? widget->getScale().x : 1.0f;
}

float blendDirections(float fromDegrees, float toDegrees, float t)
{
    // Between the two directions rather than the two numbers.
    const float from = Angle::fromDegrees(fromDegrees).radians();
    const float to = Angle::fromDegrees(toDegrees).radians();
    // The point moves along the straight line between the two unit vectors, so 350 to 10 at t 0.5
    // gives about 0 rather than 180, and the result lies within -180..180. The angle does not grow
    // evenly: 0 to 90 at t 0.25 gives about 18.4, not 22.5.
    const float x = std::cos(from) + (std::cos(to) - std::cos(from)) * t;
    const float y = std::sin(from) + (std::sin(to) - std::sin(from)) * t;
    return std::atan2(y, x) * 180.0f / std::numbers::pi_v<float>;
}

} // namespace planetgeometry

PlanetControl::PlanetControl()
    : m_mover(std::make_unique<PlanetMover>()),
      m_scaler(std::make_unique<PlanetScaler>()),
      m_rotate(std::make_unique<PlanetRotate>())
{
}

PlanetControl::~PlanetControl() = default;

ofRectangle PlanetControl::getScreenRect() const
{
    const PlanetScreenGeometry geometry = PlanetServices::instance().getScreenGeometry();
    return {0.0f, 0.0f, geometry.virtualWidth, geometry.virtualHeight};
}

void PlanetControl::setWidget(Widget* widget)
{
    // Stored before the setControl calls, so a component that asks the control for its widget
    // there gets the new one.
    m_widget = widget;
    m_mover->setControl(this);
    m_scaler->setControl(this);
    m_rotate->setControl(this);
}

void PlanetControl::update(const ZTime& elapsed)
{
    m_mover->update(elapsed);
    m_scaler->update(elapsed);
    m_rotate->update(elapsed);
}

bool PlanetControl::isBusy() const
{
    return m_mover->isActive() || m_scaler->isActive() || m_rotate->isActive();
}

ofPoint PlanetControl::getPlanetOffset(float* length) const
{
    ofPoint offset;
    if (m_widget != nullptr) {
        ofPoint parentCentre;
        if (const Widget* parent = m_widget->getParent()) {
            const ofRectangle& bounds = parent->getBounds();
            parentCentre = {bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f};
        }
        // A planet centred at (200, 150) in a parent centred at (500, 300) gives (-300, -150) and
        // a length of about 335.4.
        offset = planetgeometry::planetCentre(*this) - parentCentre;
        offset.z = 0.0f;
    }
    if (length != nullptr)
        *length = std::hypot(offset.x, offset.y);
    return offset;
}
