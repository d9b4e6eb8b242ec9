/*
 * Measures the flash in steps: advance() only adds time, and update() uses it up and mixes the
 * colour.
 */
#include "progress/statusbar/FlashTimer.h"

#include "core/text/NumberUtils.h"

void FlashTimer::start()
{
    m_steps = kSteps;
    m_duration = ZTime::fromSeconds(kDurationSeconds);
    m_flashColour = kFlashColour;
    m_elapsed = ZTime::zero;
    m_stepsDone = 0;
    m_active = true;
}

std::uint32_t FlashTimer::update(std::uint32_t baseColour)
{
    if (!m_active)
        return baseColour;
    const ZTime step = m_steps > 0 ? m_duration / static_cast<double>(m_steps) : ZTime::zero;
    // Every step that a long frame passed counts, so the flash ends on time.
    while (m_stepsDone < m_steps && m_elapsed >= step) {
        // The remainder carries over: 0.6 s leaves 0.1 s in the second step, so t is 0.2.
        m_elapsed -= step;
        ++m_stepsDone;
    }
    if (m_stepsDone >= m_steps) {
        m_active = false;
        return baseColour;
    }
    const float t = static_cast<float>(m_elapsed / step);
    // Even steps fade towards the base colour, odd ones back.
    return m_stepsDone % 2 == 0 ? lerpColor(m_flashColour, baseColour, t) : lerpColor(baseColour, m_flashColour, t);
}
