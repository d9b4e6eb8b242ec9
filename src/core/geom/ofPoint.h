/*
 * Holds three floats, with arithmetic that treats each coordinate on its own and can run at
 * compile time. Leaving out z gives 0, so two-dimensional callers pass just x and y.
 */
#pragma once

// The frame's point and vector value: three floats.
struct ofPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr ofPoint() = default;
    constexpr ofPoint(float px, float py, float pz = 0.0f) : x(px), y(py), z(pz) { }

    // Without a third argument z goes back to 0; its old value is not kept.
    constexpr void set(float px, float py, float pz = 0.0f)
    {
        x = px;
        y = py;
        z = pz;
    }

    constexpr ofPoint operator+(const ofPoint& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr ofPoint operator-(const ofPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr ofPoint operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr ofPoint& operator+=(const ofPoint& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr ofPoint& operator-=(const ofPoint& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const ofPoint&) const = default;
};
