#include "minigames/graphic/ShakeEffector.h"

#include "minigames/graphic/Graphic.h"

#include <cmath>

namespace graphic {

namespace {
constexpr float kSixthPi = 0.5235988f;
} // namespace

ShakeEffector::ShakeEffector(float startTime, float endTime, bool loop, float amplitudeX, float frequencyX,
                             float amplitudeY, float frequencyY)
    : Effector(startTime, endTime, loop),
      m_mode(0),
      m_amplitudeX(amplitudeX),
      m_frequencyX(frequencyX),
      m_amplitudeY(amplitudeY),
      m_frequencyY(frequencyY)
{
}

ShakeEffector::ShakeEffector(float startTime, float endTime, bool loop, float from, float to, int /*unused*/,
                             int cycles)
    : Effector(startTime, endTime, loop), m_mode(1), m_from(from), m_to(to), m_cycles(cycles)
{
}

void ShakeEffector::apply()
{
    Graphic* target = getTarget();
    if (target == nullptr)
        return;
    if (m_mode == 0) {
        // The clock over the end time (not the length); an end at or before 0 would divide
        // by zero, and such a shake has died out.
        const float k = getEndTime() > 0.0f ? 1.0f - getTime() / getEndTime() : 0.0f;
        target->setOffset(
            ofPoint(m_amplitudeX * std::sin(m_frequencyX * k), m_amplitudeY * std::sin(m_frequencyY * k)));
    } else if (m_mode == 1) {
        // A wobble without length uses progress 1.
        const float p = linearProgress();
        target->setRotation(m_from + (m_to - m_from) * std::sin(p * static_cast<float>(m_cycles) * kTwoPi + kSixthPi));
    }
}

} // namespace graphic
