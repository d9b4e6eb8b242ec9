#pragma once

#include "core/geom/ofPoint.h"
#include "minigames/graphic/EffectorWithTimeModifier.h"

namespace graphic {

// Squashes the node against one side (1 -x, 2 +x, 3 +y, 4 -y) around a pivot on that side,
// or releases it (reverse 1), and holds still once the eased progress reaches the limit.
// A side outside 1-4 has no axis: such an effector changes nothing.
class PressAgainstWallEffector : public EffectorWithTimeModifier {
public:
    PressAgainstWallEffector(float startTime, float endTime, bool loop, const ofPoint& basePosition, float squash,
                             int side, int reverse, float pivotFactor, float limit,
                             std::unique_ptr<modifiers::BaseModifier> modifier = nullptr);

    // The axis and the pivot, from the node's position and size.
    void onStart() override;
    void apply() override;
    void onFinish() override { }

    int getAxis() const { return m_axis; }
    const ofPoint& getPivot() const { return m_pivot; }
    bool isLimitReached() const { return m_limitReached; }

private:
    ofPoint m_basePosition;
    float m_squash;
    int m_side;
    int m_reverse;
    float m_pivotFactor;
    float m_limit;
    int m_axis = 0;
    ofPoint m_pivot;
    bool m_limitReached = false;
};

} // namespace graphic
