#pragma once

#include "minigames/directmatch/FieldAction.h"

namespace vo_directmatch {

// A swap of reacting tiles: the swiped tile pushes into its neighbour, then the two react.
class SuccessfullMatchAction : public FieldAction {
public:
    SuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell);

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
