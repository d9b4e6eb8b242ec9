/*
 * Offers curves that reshape a progress from 0 to 1, and finds them by name. Apart from rounding,
 * each starts at 0 and ends at 1.
 */
#include "animation/Easing.h"

#include <cmath>
#include <map>
#include <numbers>

namespace Easing {

float linear(float x)
{
    return x;
}

float sinExpand(float x)
{
    return 1.0f - std::cos(x * std::numbers::pi_v<float> / 2.0f);
}

float fullArc(float x)
{
    return (1.0f - std::cos(x * std::numbers::pi_v<float>)) * 0.5f;
}

float sinDiminish(float x)
{
    return std::sin(x * std::numbers::pi_v<float> / 2.0f);
}

// The root reaches 1 at x = 0.1, where the fading sine takes over from 0, so the parts meet. At x
// = 0.2125, u is 0.125 and the result 1.2625, so receivers must accept values above 1.
float bounce(float x)
{
    if (x <= 0.1f)
        return std::sqrt(10.0f * x);
    const float u = (x - 0.1f) / 0.9f;
    return 1.0f + 0.3f * (1.0f - u) * std::sin(4.0f * std::numbers::pi_v<float> * u);
}

} // namespace Easing

EasingFunction easingByName(const std::string& name)
{
    static const std::map<std::string, EasingFunction> table = {
        {"linear", &Easing::linear},           {"sinexpand", &Easing::sinExpand}, {"fullarc", &Easing::fullArc},
        {"sindiminish", &Easing::sinDiminish}, {"bounce", &Easing::bounce},
    };
    auto it = table.find(name);
    return it == table.end() ? &Easing::linear : it->second;
}
