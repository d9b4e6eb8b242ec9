#pragma once

#include "core/geom/ofPoint.h"
#include "minigames/graphic/EffectorWithTimeModifier.h"

namespace graphic {

// Moves the node's position from one point to another along the eased progress.
class MoveEffector : public EffectorWithTimeModifier {
public:
    MoveEffector(float startTime, float endTime, bool loop, const ofPoint& from, const ofPoint& to,
                 std::unique_ptr<modifiers::BaseModifier> modifier = nullptr);

    void apply() override;

private:
    ofPoint m_from;
    ofPoint m_to;
};

} // namespace graphic
