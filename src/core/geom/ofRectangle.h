#pragma once

// The frame's rectangle value: position and size as floats.
struct ofRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr ofRectangle() = default;
    constexpr ofRectangle(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) { }

    constexpr void set(float px, float py, float w, float h)
    {
        x = px;
        y = py;
        width = w;
        height = h;
    }

    constexpr bool operator==(const ofRectangle&) const = default;
};
