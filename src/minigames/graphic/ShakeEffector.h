#pragma once

#include "minigames/graphic/Effector.h"

namespace graphic {

// Mode 0 shakes the node's offset with sines that die out toward the end time; mode 1
// wobbles its rotation between two angles for a number of cycles.
class ShakeEffector : public Effector {
public:
    // Offset shake (mode 0).
    ShakeEffector(float startTime, float endTime, bool loop, float amplitudeX, float frequencyX, float amplitudeY,
                  float frequencyY);
    // Rotation wobble (mode 1), radians.
    ShakeEffector(float startTime, float endTime, bool loop, float from, float to, int unused, int cycles);

    void apply() override;
    void onFinish() override { }

    int getMode() const { return m_mode; }

private:
    int m_mode;
    float m_amplitudeX = 0.0f;
    float m_frequencyX = 0.0f;
    float m_amplitudeY = 0.0f;
    float m_frequencyY = 0.0f;
    float m_from = 0.0f;
    float m_to = 0.0f;
    int m_cycles = 0;
};

} // namespace graphic
