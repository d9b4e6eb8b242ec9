/*
 * Places the target by interpolating between two fixed points, or does nothing without a target;
 * from x 10 to x 50, a progress of 0.25 gives x 20.
 */
#include "minigames/graphic/MoveEffector.h"

#include "minigames/graphic/Graphic.h"

namespace graphic {

MoveEffector::MoveEffector(float startTime, float endTime, bool loop, const ofPoint& from, const ofPoint& to,
                           std::unique_ptr<modifiers::BaseModifier> modifier)
    : EffectorWithTimeModifier(startTime, endTime, loop, std::move(modifier)), m_from(from), m_to(to)
{
}

void MoveEffector::apply()
{
    if (Graphic* target = getTarget())
        target->setPosition(m_from + (m_to - m_from) * progress());
}

} // namespace graphic
