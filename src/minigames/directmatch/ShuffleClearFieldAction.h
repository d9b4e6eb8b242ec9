#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <vector>

namespace vo_directmatch {

// Clears the whole field when no reacting pair is left: the settled tiles spin away column
// by column from the left, each column from its bottom tile up; falling tiles go at once.
class ShuffleClearFieldAction : public FieldAction {
public:
    explicit ShuffleClearFieldAction(LayoutMatchDirect& engine);

    void update(float dt) override;
    bool isFinished() const override { return allFinished(m_tiles); }
    void draw() override;
    const std::vector<TilePtr>& tiles() const { return m_tiles; }

private:
    std::vector<TilePtr> m_tiles;
};

} // namespace vo_directmatch
