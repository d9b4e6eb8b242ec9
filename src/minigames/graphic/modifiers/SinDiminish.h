#pragma once

#include "animation/Easing.h"
#include "minigames/graphic/modifiers/BaseModifier.h"

namespace graphic::modifiers {

// sin(t x pi/2): slow end.
class SinDiminish : public BaseModifier {
public:
    float apply(float t) const override { return Easing::sinDiminish(clampProgress(t)); }
};

} // namespace graphic::modifiers
