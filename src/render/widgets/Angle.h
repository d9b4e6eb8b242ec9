/*
 * A small value type whose factories and arithmetic all go through fromDegrees, so results wrap:
 * 10 minus 20 degrees gives 350. Equality is exact float comparison, with no tolerance for
 * rounding.
 */
#pragma once

// An angle held in degrees, always normalised to [0, 360).
class Angle {
public:
    static const Angle zero;

    constexpr Angle() = default;

    static Angle fromDegrees(float degrees);
    static Angle fromRadians(float radians);
    static Angle fromTurns(float turns);

    float degrees() const { return m_degrees; }
    float radians() const;
    float turns() const { return m_degrees / 360.0f; }

    Angle operator+(const Angle& other) const { return fromDegrees(m_degrees + other.m_degrees); }
    Angle operator-(const Angle& other) const { return fromDegrees(m_degrees - other.m_degrees); }
    bool operator==(const Angle& other) const { return m_degrees == other.m_degrees; }
    bool operator!=(const Angle& other) const { return m_degrees != other.m_degrees; }

    // x − floor(|x| / 360) · 360 · sign(x), then +360 when negative.
    static float normalize(float degrees);

private:
    float m_degrees = 0.0f;
};

// Defined after the class because a constexpr object needs the complete type.
inline constexpr Angle Angle::zero{};
