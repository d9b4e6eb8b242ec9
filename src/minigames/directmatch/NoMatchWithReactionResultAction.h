#pragma once

#include "minigames/directmatch/FieldAction.h"

namespace vo_directmatch {

// A result without a reacting neighbour shrinks away; its cell is refilled later.
class NoMatchWithReactionResultAction : public FieldAction {
public:
    NoMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell, TilePtr resultTile);

    void update(float dt) override { updateTile(m_resultTile, dt); }
    bool isFinished() const override { return tileFinished(m_resultTile); }
    void draw() override { drawTile(m_resultTile); }

private:
    CellPos m_cell;
    TilePtr m_resultTile;
};

} // namespace vo_directmatch
