#include "planet/PlanetRotate.h"

#include "planet/IPlanetControl.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>

void PlanetRotate::setControl(IPlanetControl* control)
{
    PlanetControllerComponent::setControl(control);
    m_speed = 0.0f;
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
    if (m_control == nullptr || m_control->getMode() == IPlanetControl::kCityMode)
        return;
    m_start = Angle::normalize(currentRotation());
    setRotation(m_start);
    m_target = angle;
    m_decelerating = decelerating;
    m_progress = 0.0f;
    m_duration = duration;
    if (duration == 0.0f) {
        m_speed = 0.0f;
        setRotation(m_target);
    } else {
        m_speed = 1.0f / duration;
    }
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
    m_progress += dt * m_speed;
    float angle = 0.0f;
    if (!m_decelerating) {
        m_progress = std::clamp(m_progress, 0.0f, 1.0f);
        angle = planetgeometry::blendDirections(m_start, m_target, m_progress);
    } else {
        m_speed -= dt * m_speed * m_progress / m_duration;
        angle = m_start + m_progress / m_duration * (m_target - m_start);
    }
    setRotation(angle);
    // A decelerating turn slows down for ever and never reaches its duration: it comes to
    // rest just after the parallax, or the view would count as busy for good.
    if (m_decelerating ? m_progress >= m_duration || m_speed <= kRestSpeed : m_progress >= 1.0f)
        m_speed = 0.0f;
}
