#pragma once

#include "render/widgets/Widget.h"

// Shows its subtree while the universe is on ("social_net_show_vimble_universe") and the
// player has opened enough elements.
class VimbleUniverseController : public Widget {
public:
    void onShow() override;
};
