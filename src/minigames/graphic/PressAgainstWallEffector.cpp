/*
 * Shrinks or releases a node along one axis while sliding it, so that the pivot stays in place.
 * onStart has to run before apply: it fixes the axis and the pivot from the node's position and
 * size at that moment. apply then computes scale and position afresh from the progress until the
 * limit is reached.
 */
#include "minigames/graphic/PressAgainstWallEffector.h"

#include "minigames/graphic/Graphic.h"

namespace graphic {

PressAgainstWallEffector::PressAgainstWallEffector(float startTime, float endTime, bool loop,
                                                   const ofPoint& basePosition, float squash, int side, int reverse,
                                                   float pivotFactor, float limit,
                                                   std::unique_ptr<modifiers::BaseModifier> modifier)
    : EffectorWithTimeModifier(startTime, endTime, loop, std::move(modifier)),
      m_basePosition(basePosition),
      m_squash(squash),
      m_side(side),
      m_reverse(reverse),
      m_pivotFactor(pivotFactor),
      m_limit(limit)
{
}

void PressAgainstWallEffector::onStart()
{
    Graphic* target = getTarget();
    if (target == nullptr)
        return;
    const float w = static_cast<float>(target->getWidth());
    const float h = static_cast<float>(target->getHeight());
    const ofPoint& position = target->getPosition();
    switch (m_side) {
    case 1:
        m_axis = 0;
        // Factor 1 puts the pivot on the edge and 0 at the centre: width 80 with factor 1 gives 40
        // to the left.
        m_pivot = position + ofPoint(-w * m_pivotFactor / 2.0f, 0.0f);
        break;
    case 2:
        m_axis = 0;
        m_pivot = position + ofPoint(w * m_pivotFactor / 2.0f, 0.0f);
        break;
    case 3:
        m_axis = 1;
        m_pivot = position + ofPoint(0.0f, h * m_pivotFactor / 2.0f);
        break;
    case 4:
        m_axis = 1;
        m_pivot = position + ofPoint(0.0f, -h * m_pivotFactor / 2.0f);
        break;
    default:
        break;
    }
}

void PressAgainstWallEffector::apply()
{
    Graphic* target = getTarget();
    const bool running = getTime() >= getStartTime() && (isLooping() || getTime() < getEndTime());
    if (target == nullptr || !running || m_limitReached || m_side < 1 || m_side > 4)
        return;
    float p = progress();
    if (p >= m_limit) {
        // This frame is still applied, with the progress cut to the limit; later calls return
        // early, as nothing in this class clears the flag.
        m_limitReached = true;
        p = m_limit;
    }
    const float q = m_reverse == 1 ? 1.0f - p : p;
    const float s = 1.0f - m_squash * q;
    if (m_axis == 0)
        target->setScaleX(s);
    else
        target->setScaleY(s);
    // With squash 0.5 and q 1, s is 0.5: a base position 40 from the pivot moves to 20 from it,
    // which is also half of a width of 80 after scaling.
    target->setPosition(m_pivot + (m_basePosition - m_pivot) * s);
}

} // namespace graphic
