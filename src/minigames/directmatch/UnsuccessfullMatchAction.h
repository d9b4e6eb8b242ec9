#pragma once

#include "minigames/directmatch/FieldAction.h"

namespace vo_directmatch {

// A swap of tiles that do not react: both bump and wobble for 0.375 s, then return to their cells.
class UnsuccessfullMatchAction : public FieldAction {
public:
    UnsuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;
    void finish() override;

private:
    CellPos m_cell;
    TilePtr m_tile;
    CellPos m_otherCell;
    TilePtr m_otherTile;
};

} // namespace vo_directmatch
