/*
 * Turns the effector's time into a rotation that swings from the first angle to the second and
 * back, m_cycles times per unit of time.
 */
#include "minigames/directmatch/ShakeEffector.h"

#include "minigames/graphic/Graphic.h"

#include <cmath>

namespace vo_directmatch {

ShakeEffector::ShakeEffector(float startTime, float endTime, bool loop, float from, float to, std::int32_t unused,
                             std::int32_t cycles)
    : graphic::Effector(startTime, endTime, loop), m_from(from), m_to(to), m_unused(unused), m_cycles(cycles)
{
}

void ShakeEffector::apply()
{
    graphic::Graphic* target = getTarget();
    if (target == nullptr)
        return;
    const float time = getTime();
    const float fraction = time - std::floor(time);
    // No swings: the tile rests at the first angle.
    float phase = 0.0f;
    if (m_cycles > 0) {
        const float period = 1.0f / static_cast<float>(m_cycles);
        phase = std::fmod(fraction, period) / period;
    }
    // Rises from 0 to 1 and falls back. With 2 cycles at time 3.375, the fraction 0.375 and period
    // 0.5 give phase 0.75 and wave 0.5, halfway back.
    const float wave = phase < 0.5f ? 2.0f * phase : 1.0f - 2.0f * (phase - 0.5f);
    target->setRotation(m_from + wave * (m_to - m_from));
}

} // namespace vo_directmatch
