/*
 * Sets the target's rotation outright from the eased progress instead of adding to the last angle;
 * from 0 to 2, a progress of 0.25 gives 0.5, and without a target nothing happens.
 */
#include "minigames/graphic/RotateEffector.h"

#include "minigames/graphic/Graphic.h"

namespace graphic {

RotateEffector::RotateEffector(float startTime, float endTime, bool loop, float from, float to, int /*unused*/,
                               std::unique_ptr<modifiers::BaseModifier> modifier)
    : EffectorWithTimeModifier(startTime, endTime, loop, std::move(modifier)), m_from(from), m_to(to)
{
}

void RotateEffector::apply()
{
    if (Graphic* target = getTarget())
        target->setRotation(m_from + (m_to - m_from) * progress());
}

} // namespace graphic
