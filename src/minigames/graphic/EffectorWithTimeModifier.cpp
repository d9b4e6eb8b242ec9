/*
 * Bends an effector's linear progress through an optional owned curve; subclasses read progress()
 * in place of linearProgress(), while the clock itself keeps running evenly.
 */
#include "minigames/graphic/EffectorWithTimeModifier.h"

namespace graphic {

EffectorWithTimeModifier::EffectorWithTimeModifier(float startTime, float endTime, bool loop,
                                                   std::unique_ptr<modifiers::BaseModifier> modifier)
    : Effector(startTime, endTime, loop), m_modifier(std::move(modifier))
{
}

float EffectorWithTimeModifier::progress() const
{
    const float p = linearProgress();
    return m_modifier ? m_modifier->apply(p) : p;
}

} // namespace graphic
