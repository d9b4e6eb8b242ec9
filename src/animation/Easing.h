#pragma once

#include <string>

// Shapes an effector's progress (0..1) into the value handed to apply.
using EasingFunction = float (*)(float);

namespace Easing {
float linear(float x);
float sinExpand(float x);
float fullArc(float x);
float sinDiminish(float x);
float bounce(float x);
} // namespace Easing

// "linear", "sinexpand", "fullarc", "sindiminish", "bounce" (exact lower case); any
// other name gives linear.
EasingFunction easingByName(const std::string& name);
