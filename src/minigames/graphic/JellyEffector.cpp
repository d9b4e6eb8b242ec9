/*
 * Turns linear progress into a fading bounce away from a base position, with an optional squash.
 * onStart has to run first, because it derives the direction and the pivot that apply reads. Each
 * apply call starts again from the base position, so nothing adds up from frame to frame, and the
 * squash follows from the distance between the new position and the pivot.
 */
#include "minigames/graphic/JellyEffector.h"

#include "minigames/graphic/Graphic.h"

#include <cmath>

namespace graphic {

namespace {
constexpr float kThreeHalvesPi = 4.712389f;
} // namespace

JellyEffector::JellyEffector(float startTime, float endTime, bool loop, const ofPoint& basePosition, int mode,
                             int amplitude, int side, int cycles)
    : Effector(startTime, endTime, loop),
      m_basePosition(basePosition),
      m_mode(mode),
      m_amplitude(amplitude),
      m_side(side),
      m_cycles(cycles)
{
}

void JellyEffector::onStart()
{
    Graphic* target = getTarget();
    if (target == nullptr)
        return;
    const float halfWidth = static_cast<float>(target->getWidth() / 2);
    const float halfHeight = static_cast<float>(target->getHeight() / 2);
    switch (m_side) {
    case 1:
        m_pivot = m_basePosition + ofPoint(-halfWidth, 0.0f);
        m_direction = ofPoint(-1.0f, 0.0f);
        break;
    case 2:
        m_pivot = m_basePosition + ofPoint(halfWidth, 0.0f);
        m_direction = ofPoint(1.0f, 0.0f);
        break;
    case 3:
        m_pivot = m_basePosition + ofPoint(0.0f, halfHeight);
        m_direction = ofPoint(0.0f, 1.0f);
        break;
    case 4:
        m_pivot = m_basePosition + ofPoint(0.0f, -halfHeight);
        m_direction = ofPoint(0.0f, -1.0f);
        break;
    // Any other side moves diagonally toward -x and -y; the pivot is left alone, since apply
    // squashes for sides 1 to 4 only.
    default:
        m_direction = ofPoint(-1.0f, -1.0f);
        break;
    }
}

void JellyEffector::apply()
{
    Graphic* target = getTarget();
    const bool running = getTime() >= getStartTime() && (isLooping() || getTime() < getEndTime());
    if (target == nullptr || !running || (m_mode != 0 && m_mode != 1))
        return;
    const float p = linearProgress();
    const float a = (1.0f - p) * static_cast<float>(m_amplitude) * 0.5f;
    // The phase of three half pi starts the sine at -1, so the node leaves from its base. With
    // amplitude 40, one cycle and p 0.5, a is 10, the sine is 1 and m is 20; at p 1 a is 0 and the
    // node is back.
    const float m = a + a * std::sin(static_cast<float>(m_cycles) * kTwoPi * p + kThreeHalvesPi);
    const ofPoint position = m_basePosition + m_direction * m;
    target->setPosition(position);
    if (m_mode != 1)
        return;
    // A node without size on the axis has nothing to squash.
    if (m_side == 1 || m_side == 2) {
        const int width = target->getWidth();
        if (width == 0)
            return;
        // The scaled node still reaches the pivot: with width 100 on side 1 and m 20, the pivot is
        // 30 away, so r is 0.6, half the scaled width is 30, and y stretches to 1.12.
        const float r = std::fabs(2.0f * (m_pivot.x - position.x) / static_cast<float>(width));
        target->setScaleX(r);
        target->setScaleY((1.0f - r) * 0.3f + 1.0f);
    } else if (m_side == 3 || m_side == 4) {
        const int height = target->getHeight();
        if (height == 0)
            return;
        const float r = std::fabs(2.0f * (m_pivot.y - position.y) / static_cast<float>(height));
        target->setScaleY(r);
        target->setScaleX((1.0f - r) * 0.3f + 1.0f);
    }
}

} // namespace graphic
