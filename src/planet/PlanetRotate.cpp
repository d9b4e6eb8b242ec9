/*
 * Turns the planet's widget, which itself holds the current angle. rotateBy() adds its delta to
 * that angle and goes through rotateTo(), which records the turn in m_turn. update() then writes
 * each stepped angle back to the widget while the turn's speed is above 0.
 */
#include "planet/PlanetRotate.h"

#include "planet/IPlanetControl.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

void PlanetRotate::setControl(IPlanetControl* control)
{
    PlanetControllerComponent::setControl(control);
    // The speed is cleared first, or the next update would carry on the old turn from the reset
    // angle.
    m_turn.speed = 0.0f;
    setRotation(0.0f);
}

float PlanetRotate::currentRotation() const
{
    const Widget* widget = m_control != nullptr ? m_control->getWidget() : nullptr;
    return widget != nullptr ? widget->getRotation().degrees() : 0.0f;
}

void PlanetRotate::setRotation(float degrees)
{
    Widget* widget = m_control != nullptr ? m_control->getWidget() : nullptr;
    if (widget != nullptr)
        widget->setRotation(Angle::fromDegrees(Angle::normalize(degrees)));
}

void PlanetRotate::rotateTo(float duration, bool decelerating, float angle)
{
    // In city mode the request is dropped before m_turn is touched.
    if (m_control == nullptr || m_control->getMode() == IPlanetControl::kCityMode)
        return;
    const float start = Angle::normalize(currentRotation());
    // Widget and turn must start from the same normalized angle.
    setRotation(start);
    m_turn.begin(start, angle, duration, decelerating);
    if (duration == 0.0f)
        setRotation(angle);
}

void PlanetRotate::rotateBy(float duration, bool decelerating, float delta)
{
    rotateTo(duration, decelerating, currentRotation() + delta);
}

void PlanetRotate::update(const ZTime& elapsed)
{
    if (!isActive())
        return;
    const float dt = static_cast<float>(elapsed.milliseconds() / 1000.0);
    setRotation(m_turn.step(dt, m_turn.target - m_turn.start));
    // A decelerating turn slows down for ever and never reaches its duration: it comes to
    // rest just after the parallax, or the view would count as busy for good.
    if (m_turn.decelerating && m_turn.speed <= kRestSpeed)
        m_turn.speed = 0.0f;
}
