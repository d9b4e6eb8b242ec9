/*
 * Swings a widget's position or angle along a sine of the active time. Both classes work in update
 * rather than apply: EffectorWidget::update runs first, to advance the time and to finish when the
 * target is lost, and only then is the new value set. Values are computed afresh from a fixed
 * centre, so rounding errors do not build up.
 */
#include "animation/EffectorWidgetOscillators.h"

#include "animation/ActionXml.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <cmath>
#include <numbers>

EffectorWidgetMoveSin::EffectorWidgetMoveSin() = default;

EffectorWidgetMoveSin::EffectorWidgetMoveSin(Widget* target, const ofPoint& speed, const ofPoint& amp,
                                             const ofPoint& limit)
    : m_speed(speed), m_amp(amp), m_limit(limit)
{
    setTarget(target);
}

void EffectorWidgetMoveSin::update(const ZTime& dt)
{
    EffectorWidget::update(dt);
    Widget* target = getTarget();
    if (!target || isFinished())
        return;
    // A negative z marks the origin as not yet taken; setting it to 0 makes this happen once, even
    // for widgets at negative x or y.
    if (m_origin.z < 0.0f) {
        m_origin = target->getPosition();
        m_origin.z = 0.0f;
    }
    const float t = static_cast<float>(getActiveTime().toSeconds());
    const float a = m_speed.x * t;
    const float b = m_speed.y * t;
    target->setPosition(ofPoint(m_origin.x + m_amp.x * std::sin(std::numbers::pi_v<float> * a),
                                m_origin.y + m_amp.y * std::sin(std::numbers::pi_v<float> * b)));
    // Either axis passing its limit stops both. With speed 2 and limit 3, that is just after 1.5
    // s; the snap removes what the last frame overshot.
    if ((m_limit.x > 0.0f && a > m_limit.x) || (m_limit.y > 0.0f && b > m_limit.y)) {
        target->setPosition(ofPoint(m_origin.x, m_origin.y));
        setFinished(true);
    }
}

bool EffectorWidgetMoveSin::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_speed = reader.getPointXY("speed", ofPoint());
    m_amp = reader.getPointXY("amp", ofPoint());
    // A loaded swing has no limit and goes on without end.
    m_limit = ofPoint();
    return ok && reader.ok();
}

void EffectorWidgetRotateSin::update(const ZTime& dt)
{
    EffectorWidget::update(dt);
    Widget* target = getTarget();
    if (!target || isFinished())
        return;
    const float t = static_cast<float>(getActiveTime().toSeconds());
    // The phase is in radians, while base and amp are in degrees. The centre is m_base, not the
    // widget's present angle.
    target->setRotation(
        Angle::fromDegrees(m_base + m_amp * std::sin(std::numbers::pi_v<float> * m_speed * t + m_phase)));
}

bool EffectorWidgetRotateSin::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_speed = reader.getFloat("speed", 0.0f);
    m_amp = reader.getFloat("amp", 0.0f);
    m_base = reader.getFloat("original", 0.0f);
    m_phase = reader.getFloat("phase", 0.0f);
    return ok && reader.ok();
}
