#pragma once

#include "minigames/graphic/EffectorWithTimeModifier.h"

namespace graphic {

// Turns the node from one angle to another (radians) along the eased progress.
class RotateEffector : public EffectorWithTimeModifier {
public:
    RotateEffector(float startTime, float endTime, bool loop, float from, float to, int unused = 0,
                   std::unique_ptr<modifiers::BaseModifier> modifier = nullptr);

    void apply() override;

private:
    float m_from;
    float m_to;
};

} // namespace graphic
