/*
 * Interpolates one factor from the eased progress and passes it to the scale setter that the axis
 * selects, so from 1 to 2 a progress of 0.5 gives 1.5; without a target it returns before
 * computing anything.
 */
#include "minigames/graphic/ScaleEffector.h"

#include "minigames/graphic/Graphic.h"

namespace graphic {

ScaleEffector::ScaleEffector(float startTime, float endTime, bool loop, float from, float to, int /*unused*/, int axis,
                             std::unique_ptr<modifiers::BaseModifier> modifier)
    : EffectorWithTimeModifier(startTime, endTime, loop, std::move(modifier)), m_from(from), m_to(to), m_axis(axis)
{
}

void ScaleEffector::apply()
{
    Graphic* target = getTarget();
    if (target == nullptr)
        return;
    const float v = m_from + (m_to - m_from) * progress();
    if (m_axis == 2)
        target->setScale(v);
    else if (m_axis == 1)
        target->setScaleY(v);
    else if (m_axis == 0)
        target->setScaleX(v);
}

} // namespace graphic
