/*
 * Drives a widget's visibility or alpha from the value passed to apply. The two fading classes
 * blend or dip while running, then write the end value and set the finished flag once the active
 * time reaches the duration. They also finish without a target, so a missing widget does not keep
 * them running.
 */
#include "animation/EffectorWidgetAlpha.h"

#include "animation/ActionXml.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void EffectorWidgetSetVisible::apply(float)
{
    if (Widget* target = getTarget())
        target->setVisible(m_visible);
    setFinished(true);
}

bool EffectorWidgetSetVisible::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_visible = reader.getInt("visible", 1) != 0;
    return ok && reader.ok();
}

EffectorWidgetAlpha::EffectorWidgetAlpha(Widget* target, float delaySeconds, float durationSeconds, float from,
                                         float to)
    : EffectorWidget(ZTime::fromSeconds(delaySeconds), ZTime::fromSeconds(durationSeconds)), m_from(from), m_to(to)
{
    setTarget(target);
}

void EffectorWidgetAlpha::apply(float v)
{
    Widget* target = getTarget();
    // Clamped because v may overshoot: from 0 to 1 with v = 1.1 would give alpha 1.1.
    if (target)
        target->setAlpha(std::clamp(m_from + (m_to - m_from) * v, 0.0f, 1.0f));
    if (getActiveTime() >= getDuration()) {
        // Written outright, since v need not be exactly 1 at the end.
        if (target)
            target->setAlpha(m_to);
        setFinished(true);
    }
}

bool EffectorWidgetAlpha::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    // A missing attribute gives 1, unlike the 0 that a newly built fade starts from.
    m_from = reader.getFloat("from", 1.0f);
    m_to = reader.getFloat("to", 1.0f);
    return ok && reader.ok();
}

void EffectorWidgetAlpha::reverse()
{
    std::swap(m_from, m_to);
}

void EffectorWidgetAlphaAmp::apply(float v)
{
    Widget* target = getTarget();
    // With from 1 and amp 0.4, v = 0.5 gives 1 - 0.4 = 0.6; at v = 1 the sine is back at about 0,
    // so alpha returns to from before the end value is set.
    if (target)
        target->setAlpha(std::clamp(m_from + m_amp * std::sin(-std::numbers::pi_v<float> * v), 0.0f, 1.0f));
    if (getActiveTime() >= getDuration()) {
        if (target)
            target->setAlpha(m_to);
        setFinished(true);
    }
}

bool EffectorWidgetAlphaAmp::load(const TiXmlElement* element)
{
    bool ok = EffectorWidgetAlpha::load(element);
    ActionAttrReader reader(element);
    m_amp = reader.getFloat("amp", 0.0f);
    return ok && reader.ok();
}
