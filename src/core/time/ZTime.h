/*
 * Wraps a double count of milliseconds in a type, so times and plain numbers can't be mixed by
 * accident. Values enter through factories that name their unit and leave through accessors that
 * do the same; the arithmetic between them needs no conversion.
 */
#pragma once

#include <compare>

// A duration or time stamp inside the frame loop, held as milliseconds.
class ZTime {
public:
    // Only declared here, since the class is still incomplete at this point; the constexpr
    // definition follows the class.
    static const ZTime zero;

    constexpr ZTime() = default;

    static constexpr ZTime fromMilliseconds(double ms) { return ZTime(ms); }
    static constexpr ZTime fromSeconds(double s) { return ZTime(s * 1000.0); }

    constexpr double milliseconds() const { return m_ms; }
    constexpr double toSeconds() const { return m_ms / 1000.0; }

    constexpr ZTime operator+(ZTime other) const { return ZTime(m_ms + other.m_ms); }
    constexpr ZTime operator-(ZTime other) const { return ZTime(m_ms - other.m_ms); }
    constexpr ZTime operator-() const { return ZTime(-m_ms); }
    constexpr ZTime& operator+=(ZTime other)
    {
        m_ms += other.m_ms;
        return *this;
    }
    constexpr ZTime& operator-=(ZTime other)
    {
        m_ms -= other.m_ms;
        return *this;
    }

    constexpr ZTime operator*(double factor) const { return ZTime(m_ms * factor); }
    constexpr ZTime operator/(double divisor) const { return ZTime(m_ms / divisor); }
    constexpr ZTime& operator/=(double divisor)
    {
        m_ms /= divisor;
        return *this;
    }
    // The ratio of two times, e.g. elapsed / duration for an animation's progress.
    constexpr double operator/(ZTime other) const { return m_ms / other.m_ms; }

    // Also supplies ==, and compares the raw doubles exactly, without a tolerance.
    constexpr auto operator<=>(const ZTime&) const = default;

private:
    // Private and explicit, so a bare number can't become a time without its unit being named.
    constexpr explicit ZTime(double ms) : m_ms(ms) { }

    double m_ms = 0.0;
};

inline constexpr ZTime ZTime::zero{};
