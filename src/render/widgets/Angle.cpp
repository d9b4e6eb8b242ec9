/*
 * Converts degrees, radians and turns into one wrapped degree value. The factories all end in
 * fromDegrees, which runs normalize.
 */
#include "render/widgets/Angle.h"

#include <cmath>
#include <numbers>

namespace {
constexpr float kDegreesToRadians = 0.0174533f;
} // namespace

float Angle::normalize(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    const float sign = x < 0.0f ? -1.0f : 1.0f;
    // Whole turns are removed toward zero, then negatives are lifted: -725 loses two turns to
    // become -5, which ends as 355.
    float a = x - std::floor(std::fabs(x) / 360.0f) * 360.0f * sign;
    if (a < 0.0f)
        a += 360.0f;
    // Rounding of a tiny negative value can land exactly on 360.
    if (a >= 360.0f)
        a = 0.0f;
    return a;
}

Angle Angle::fromDegrees(float degrees)
{
    Angle angle;
    angle.m_degrees = normalize(degrees);
    return angle;
}

Angle Angle::fromRadians(float radians)
{
    return fromDegrees(static_cast<float>(radians * 180.0 / std::numbers::pi));
}

Angle Angle::fromTurns(float turns)
{
    return fromDegrees(turns * 360.0f);
}

float Angle::radians() const
{
    return m_degrees * kDegreesToRadians;
}
