#pragma once

#include "minigames/directmatch/ShuffleClearFieldAction.h"

namespace vo_directmatch {

// The field clearing that ends a level: once the tiles are gone the level-up box shows.
class ShuffleLevelCompleteFieldAction : public ShuffleClearFieldAction {
public:
    explicit ShuffleLevelCompleteFieldAction(LayoutMatchDirect& engine) : ShuffleClearFieldAction(engine) { }

    void finish() override;
};

} // namespace vo_directmatch
