#pragma once

#include "core/device/DialogDelegate.h"
#include "progress/tutorial/GlowTutorialBase.h"

// The third glow tutorial of the play screens; it has nothing to show.
class GlowTutorialThree : public GlowTutorialBase, public DialogDelegate {
public:
    static constexpr const char* kName = "GlowTutorialThree";

    GlowTutorialThree() : GlowTutorialBase(kName) { }
    std::string getConfigKey() const override { return "glow_tutorial_three"; }
};
