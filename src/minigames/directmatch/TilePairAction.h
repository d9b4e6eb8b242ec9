#pragma once

#include "minigames/directmatch/FieldAction.h"

namespace vo_directmatch {

// A swap: the tiles of two neighbouring cells taken out of the field (only when both are
// there), animated together and done when both have come to rest.
class TilePairAction : public FieldAction {
public:
    TilePairAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;

protected:
    bool hasBoth() const { return m_tile && m_otherTile; }

    CellPos m_cell;
    TilePtr m_tile;
    CellPos m_otherCell;
    TilePtr m_otherTile;
};

} // namespace vo_directmatch
