#pragma once

#include "artifacts/ArtHintControl.h"

// The element hint ("ha_show_ele"): puts one element the artifact still lacks into an
// empty slot, both drawn at random. Spends one unit when it placed one.
class ElementHintControl : public ArtHintControl {
public:
    static constexpr char kGood[] = "ha_show_ele";

    explicit ElementHintControl(IArtifactsLayout* screen) : ArtHintControl(screen, kGood) { }

    void activate() override;
    void deactivate() override { }
};
