/*
 * Turns elapsed time into an eased progress for apply and reports the end. Neither update nor
 * finish sets the finished flag itself: apply may do so, for instance through finishOnTime, and
 * notifyIfFinished then tells onFinished and the delegate.
 */
#include "animation/Effector.h"

#include "animation/ActionXml.h"
#include "animation/EffectorDelegate.h"
#include "core/text/StringUtils.h"

#include <algorithm>

void Effector::update(const ZTime& dt)
{
    // The flag, not isFinished: composites that answer isFinished by their own rule still
    // take the update that sets their flag and tells their delegate.
    if (m_finished)
        return;
    m_elapsed += dt;
    const ZTime t = m_elapsed - m_delay;
    if (t >= ZTime::zero) {
        // A zero duration counts as complete, which avoids the division. With delay 1 s, duration
        // 4 s and 2 s elapsed, the progress is 0.25.
        float progress = m_duration == ZTime::zero ? 1.0f : static_cast<float>(t / m_duration);
        progress = std::clamp(progress, 0.0f, 1.0f);
        apply(m_easing(progress));
    }
    notifyIfFinished();
}

void Effector::notifyIfFinished()
{
    if (!m_finished)
        return;
    onFinished();
    if (m_delegate)
        m_delegate->onEffectorFinished(this);
}

void Effector::finishOnTime()
{
    if (getActiveTime() >= m_duration)
        setFinished(true);
}

void Effector::finish()
{
    if (isFinished())
        return;
    apply(m_easing(1.0f));
    notifyIfFinished();
}

void Effector::reset()
{
    m_finished = false;
    m_elapsed = ZTime::zero;
}

ZTime Effector::getActiveTime() const
{
    return m_elapsed < m_delay ? ZTime::zero : m_elapsed - m_delay;
}

bool Effector::load(const TiXmlElement* element)
{
    ActionAttrReader reader(element);
    m_delay = ZTime::fromSeconds(reader.getFloat("delay", 0.0f));
    // A random duration is drawn once here, so a replay after reset keeps the same length.
    m_duration = ZTime::fromSeconds(reader.getFloatOrRandom("duration", 0.0f));
    m_easing = easingByName(toLower(reader.getString("modifier", "linear")));
    m_name = reader.getString("name", "");
    return reader.ok();
}
