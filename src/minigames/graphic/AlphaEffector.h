#pragma once

#include "minigames/graphic/Effector.h"

namespace graphic {

// Fades the node's alpha linearly from one value to another (0-255).
class AlphaEffector : public Effector {
public:
    AlphaEffector(float startTime, float endTime, bool loop, float from, float to, int unused = 0);

    void apply() override;
    // The end alpha, whatever the last apply wrote.
    void onFinish() override;

private:
    float m_from;
    float m_to;
};

} // namespace graphic
