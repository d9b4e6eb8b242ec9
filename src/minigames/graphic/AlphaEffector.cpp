/*
 * Writes an interpolated alpha to the target at each step; fading 255 to 0 over 2 s gives 191
 * (from 191.25) after 0.5 s.
 */
#include "minigames/graphic/AlphaEffector.h"

#include "minigames/graphic/Graphic.h"

namespace graphic {

AlphaEffector::AlphaEffector(float startTime, float endTime, bool loop, float from, float to, int /*unused*/)
    : Effector(startTime, endTime, loop), m_from(from), m_to(to)
{
}

void AlphaEffector::apply()
{
    if (Graphic* target = getTarget())
        target->setAlpha(truncateToInt(m_from + (m_to - m_from) * linearProgress()));
}

void AlphaEffector::onFinish()
{
    // Written directly, so rounding in the interpolation cannot truncate to one below the end
    // value.
    if (Graphic* target = getTarget())
        target->setAlpha(truncateToInt(m_to));
}

} // namespace graphic
