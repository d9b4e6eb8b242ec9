#include "minigames/graphic/Effector.h"

#include <cmath>

namespace graphic {

Effector::Effector(float startTime, float endTime, bool loop) : m_startTime(startTime), m_endTime(endTime), m_loop(loop)
{
}

void Effector::update(float dt)
{
    m_time += m_speed * dt;
    step();
}

void Effector::step()
{
    if (!m_active)
        return;
    if (m_loop) {
        if (m_time < m_startTime)
            return;
    } else if (m_time >= m_endTime) {
        m_time = m_endTime;
        apply();
        m_active = false;
        m_started = false;
        onFinish();
        return;
    } else if (m_time < m_startTime) {
        return;
    }
    if (!m_started) {
        m_started = true;
        onStart();
    }
    apply();
}

bool Effector::isFinished() const
{
    return !m_active && m_time >= m_endTime && !m_loop;
}

void Effector::finishNow()
{
    m_loop = false;
    if (!m_active)
        return;
    // A clock that does not compare (NaN) or an end that is not finite would never reach
    // the end: the clock takes the end time, and a NaN end becomes the clock.
    if (std::isnan(m_endTime))
        m_endTime = std::isnan(m_time) ? m_startTime : m_time;
    if (!(m_time >= m_endTime))
        m_time = m_endTime;
    step();
}

float Effector::linearProgress() const
{
    if (!(m_startTime < m_endTime))
        return 1.0f;
    return (m_time - m_startTime) / (m_endTime - m_startTime);
}

} // namespace graphic
