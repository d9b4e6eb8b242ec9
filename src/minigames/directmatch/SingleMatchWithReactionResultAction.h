#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <cstddef>

namespace vo_directmatch {

// A result with one reacting neighbour: it knocks at every occupied neighbour before the
// partner in direction order, then pushes into the partner, and the two react.
class SingleMatchWithReactionResultAction : public FieldAction {
public:
    SingleMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell, TilePtr resultTile,
                                        CellPos partnerCell);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;
    void finish() override;

private:
    void searchStep();

    CellPos m_cell;
    CellPos m_partnerCell;
    TilePtr m_resultTile;
    TilePtr m_partnerTile;
    std::size_t m_directionCursor = 0;
};

} // namespace vo_directmatch
