#pragma once

#include "animation/Easing.h"
#include "minigames/graphic/modifiers/BaseModifier.h"

namespace graphic::modifiers {

// (1 - cos(t x pi)) / 2: slow start and end.
class FullArc : public BaseModifier {
public:
    float apply(float t) const override { return Easing::fullArc(clampProgress(t)); }
};

} // namespace graphic::modifiers
