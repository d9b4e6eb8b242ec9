#pragma once

#include "minigames/graphic/EffectorWithTimeModifier.h"

namespace graphic {

// Scales the node along the eased progress: axis 0 x, 1 y, 2 both; any other axis nothing.
class ScaleEffector : public EffectorWithTimeModifier {
public:
    ScaleEffector(float startTime, float endTime, bool loop, float from, float to, int unused, int axis,
                  std::unique_ptr<modifiers::BaseModifier> modifier = nullptr);

    void apply() override;

private:
    float m_from;
    float m_to;
    int m_axis;
};

} // namespace graphic
