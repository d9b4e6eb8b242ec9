#pragma once

#include "animation/Easing.h"
#include "minigames/graphic/modifiers/BaseModifier.h"

namespace graphic::modifiers {

// 1 - cos(t x pi/2): slow start.
class SinExpand : public BaseModifier {
public:
    float apply(float t) const override { return Easing::sinExpand(clampProgress(t)); }
};

} // namespace graphic::modifiers
