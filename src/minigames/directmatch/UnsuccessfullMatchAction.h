#pragma once

#include "minigames/directmatch/TilePairAction.h"

namespace vo_directmatch {

// A swap of tiles that do not react: both bump and wobble for 0.375 s, then return to their cells.
class UnsuccessfullMatchAction : public TilePairAction {
public:
    UnsuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell);

    void finish() override;
};

} // namespace vo_directmatch
