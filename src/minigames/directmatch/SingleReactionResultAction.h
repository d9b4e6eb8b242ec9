#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <string>

namespace vo_directmatch {

// The one result of a reaction pops in at the cell, scores, then looks for reacting
// neighbours to chain on with, or vanishes.
class SingleReactionResultAction : public FieldAction {
public:
    SingleReactionResultAction(LayoutMatchDirect& engine, CellPos cell, const std::string& name);

    void update(float dt) override { updateTile(m_resultTile, dt); }
    bool isFinished() const override { return tileFinished(m_resultTile); }
    void draw() override { drawTile(m_resultTile); }
    void finish() override;

private:
    CellPos m_cell;
    TilePtr m_resultTile;
};

} // namespace vo_directmatch
