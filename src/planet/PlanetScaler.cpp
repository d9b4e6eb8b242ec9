/*
 * Turns zoom levels into widget scales, at once or over time. setZoom() records the start and end
 * scales and a level speed, and update() then advances two things side by side: the scale by
 * elapsed time and the level by speed. Each change of scale also asks the mover to settle.
 */
#include "planet/PlanetScaler.h"

#include "planet/IPlanetControl.h"
#include "planet/PlanetMover.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>

float PlanetScaler::levelToScale(float level) const
{
    const float l = std::clamp(level, -1.0f, 1.0f);
    // Level -0.5 gives 0.875; on the other side, with a maximum of 1.75, level 0.5 gives 1.375.
    if (l < 0.0f)
        return 1.0f - 0.25f * std::fabs(l);
    return 1.0f + (m_maxScale - 1.0f) * l;
}

void PlanetScaler::setZoom(float duration, float level)
{
    const float previous = m_level;
    m_targetLevel = std::clamp(level, -1.0f, 1.0f);
    if (duration != 0.0f && m_targetLevel != m_level) {
        // Levels per second: from 0 to 0.5 in 2 seconds is 0.25.
        m_speed = std::fabs(m_targetLevel - m_level) / duration;
        m_startScale = levelToScale(m_level);
        m_endScale = levelToScale(m_targetLevel);
        m_duration = ZTime::fromSeconds(duration);
        m_elapsed = ZTime();
        return;
    }
    m_level = m_targetLevel;
    if (level != previous)
        apply();
    m_speed = 0.0f;
}

void PlanetScaler::apply()
{
    m_level = std::clamp(m_level, -1.0f, 1.0f);
    scaleWidget(levelToScale(m_level));
}

void PlanetScaler::scaleWidget(float scale)
{
    if (m_control == nullptr || m_control->getWidget() == nullptr)
        return;
    m_control->getWidget()->setScale(scale);
    // The mover's limit depends on the planet's scale, so the centre may now lie outside it.
    m_control->getMover().settle(0.0f);
}

void PlanetScaler::update(const ZTime& elapsed)
{
    if (!isActive())
        return;
    m_elapsed = m_elapsed + elapsed;
    const double duration = m_duration.milliseconds();
    const float t =
        duration > 0.0 ? static_cast<float>(std::clamp(m_elapsed.milliseconds() / duration, 0.0, 1.0)) : 1.0f;
    scaleWidget(m_startScale + (m_endScale - m_startScale) * t);

    const float seconds = static_cast<float>(elapsed.milliseconds() / 1000.0);
    const float remaining = m_targetLevel - m_level;
    const float step = seconds * m_speed * (remaining > 0.0f ? 1.0f : -1.0f);
    // The last step lands exactly on the target, because isActive() compares the two levels for
    // equality.
    if (std::fabs(remaining) <= std::fabs(step))
        m_level = m_targetLevel;
    else
        m_level += step;
}
