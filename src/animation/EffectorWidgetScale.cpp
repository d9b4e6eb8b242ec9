/*
 * Scales a widget in two ways: one class rewrites its rectangle about a fixed centre, the other
 * pulses its transform scale and leaves the rectangle alone. Both take their progress from the
 * value passed to apply.
 */
#include "animation/EffectorWidgetScale.h"

#include "animation/ActionXml.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

EffectorWidgetScale::EffectorWidgetScale() : EffectorWidget(ZTime::zero, ZTime::fromSeconds(0.25))
{
}

void EffectorWidgetScale::apply(float v)
{
    Widget* target = getTarget();
    if (target) {
        // Width 0 means not yet taken. Later steps must use this first rectangle, or each would
        // shrink the result of the last.
        if (m_base.width == 0.0f)
            m_base = target->getRect();
        const float s = m_from + (m_to - m_from) * v;
        const float w = m_base.width;
        const float h = m_base.height;
        // Half the lost size goes to each side: (100, 100, 200, 100) at s = 0.5 becomes (150, 125,
        // 100, 50), still centred on (200, 150).
        target->setRect(ofRectangle(m_base.x + (w - s * w) / 2.0f, m_base.y + (h - s * h) / 2.0f, s * w, s * h));
    }
    finishOnTime();
}

bool EffectorWidgetScale::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_from = reader.getFloat("from", 1.0f);
    m_to = reader.getFloat("to", 1.0f);
    return ok && reader.ok();
}

void EffectorWidgetScale::reverse()
{
    std::swap(m_from, m_to);
}

void EffectorWidgetScaleAmp::apply(float v)
{
    Widget* target = getTarget();
    // With from 1 and amp 0.3, v = 0.5 gives 0.7. The upper clamp keeps a negative amp from
    // growing the widget beyond 1.
    if (target)
        target->setScale(std::clamp(m_from + m_amp * std::sin(-std::numbers::pi_v<float> * v), 0.0f, 1.0f));
    if (getActiveTime() >= getDuration()) {
        if (target)
            target->setScale(m_to);
        setFinished(true);
    }
}

bool EffectorWidgetScaleAmp::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_amp = reader.getFloat("amp", 0.0f);
    return ok && reader.ok();
}
