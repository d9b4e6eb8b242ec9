#pragma once

#include "minigames/directmatch/TilePairAction.h"

namespace vo_directmatch {

// A swap of reacting tiles: the swiped tile pushes into its neighbour, then the two react.
class SuccessfullMatchAction : public TilePairAction {
public:
    SuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell);

    void finish() override;
};

} // namespace vo_directmatch
