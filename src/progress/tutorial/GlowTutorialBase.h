#pragma once

#include "render/widgets/Widget.h"

#include <string>

// An invisible widget that explains the light on its screen. On each activation it starts
// unless its configuration flag (getConfigKey) is true.
class GlowTutorialBase : public Widget {
public:
    GlowTutorialBase() = default;
    explicit GlowTutorialBase(const std::string& name) : Widget(name) { }

    void onActivate() override;
    virtual void start() { }
    virtual std::string getConfigKey() const = 0;
};

// How often the light ran out while counted ("glow_end_count"); 0 without a configuration.
unsigned long getGlowEndCount();
