#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <vector>

namespace vo_directmatch {

// A result with several reacting neighbours: a copy of it pushes into each partner at the
// same time, and each pair reacts.
class MultipleMatchWithReactionResultAction : public FieldAction {
public:
    MultipleMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell, TilePtr resultTile,
                                          const std::vector<CellPos>& partnerCells);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;
    void finish() override;

private:
    CellPos m_cell;
    // Only the cells that held a partner, so that the three lists stay in step.
    std::vector<CellPos> m_partnerCells;
    std::vector<TilePtr> m_copies;
    std::vector<TilePtr> m_partnerTiles;
};

} // namespace vo_directmatch
