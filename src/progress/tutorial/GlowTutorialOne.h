#pragma once

#include "core/device/DialogDelegate.h"
#include "progress/tutorial/GlowTutorialBase.h"

// The first glow tutorial of the play screens; it has nothing to show.
class GlowTutorialOne : public GlowTutorialBase, public DialogDelegate {
public:
    static constexpr const char* kName = "GlowTutorialOne";

    GlowTutorialOne() : GlowTutorialBase(kName) { }
    std::string getConfigKey() const override { return "glow_tutorial_one"; }
};
