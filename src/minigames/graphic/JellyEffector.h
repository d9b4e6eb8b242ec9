#pragma once

#include "core/geom/ofPoint.h"
#include "minigames/graphic/Effector.h"

namespace graphic {

// Bounces the node from its base position toward one side (1 -x, 2 +x, 3 +y, 4 -y) and
// back, a number of cycles with a shrinking amplitude; mode 1 also squashes it against
// that side. The node keeps the values of the last frame before the end time.
class JellyEffector : public Effector {
public:
    JellyEffector(float startTime, float endTime, bool loop, const ofPoint& basePosition, int mode, int amplitude,
                  int side, int cycles);

    // The pivot (the edge on the side) and the direction, from the node's size.
    void onStart() override;
    void apply() override;

    const ofPoint& getPivot() const { return m_pivot; }
    const ofPoint& getDirection() const { return m_direction; }

private:
    ofPoint m_basePosition;
    int m_mode;
    int m_amplitude;
    int m_side;
    int m_cycles;
    ofPoint m_pivot;
    ofPoint m_direction;
};

} // namespace graphic
