/*
 * Measures a throw and plays out its glide. A drag calls reset at its start, track for each step
 * and finish at the release; decay is then called once per frame and uses the speed and unit
 * direction that finish left.
 */
#include "planet/SwipeTracker.h"

#include "core/geom/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void SwipeTracker::reset(const ofPoint& point, std::int64_t nowMillis)
{
    clear();
    m_lastPoint = point;
    m_lastTime = nowMillis;
}

void SwipeTracker::clear()
{
    m_speed = 0.0f;
    m_active = false;
    m_direction = ofPoint();
}

void SwipeTracker::track(const ofPoint& point, std::int64_t nowMillis)
{
    m_active = true;
    m_direction = point - m_lastPoint;
    m_lastPoint = point;
    m_lastTime = nowMillis;
}

void SwipeTracker::finish(const ofPoint& point, std::int64_t nowMillis)
{
    if (!m_active)
        return;
    // Wall-clock time can be set back between two events, hence the absolute value.
    const std::int64_t millis = std::llabs(nowMillis - m_lastTime);
    m_direction += point - m_lastPoint;
    const float length = vectorLength(m_direction);
    if (length < kMinLength)
        return;
    // A release in the same millisecond as the last step counts as a full second, which avoids
    // dividing by 0.
    const float seconds = millis != 0 ? static_cast<float>(millis) / 1000.0f : 1.0f;
    m_speed = std::clamp(length / seconds, 0.0f, kMaxSpeed);
    m_direction = m_direction * (1.0f / length);
}

ofPoint SwipeTracker::decay(float seconds)
{
    // factor - 1 and kDecay are both negative, so the way runs along the direction. The speed is
    // lowered only after the way is taken from it; a throw at 1000 glides about 103 units in all.
    const float factor = std::exp(kDecay * seconds);
    // The integral of the decaying speed over the frame.
    const ofPoint way = m_direction * (m_speed * (factor - 1.0f) / kDecay);
    m_speed *= factor;
    return way;
}
