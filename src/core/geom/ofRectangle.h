#pragma once

#include "core/geom/ofPoint.h"

#include <algorithm>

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

    // Inside with the edges left out: a touch on the border is outside.
    constexpr bool containsStrictly(const ofPoint& p) const
    {
        return x < p.x && p.x < x + width && y < p.y && p.y < y + height;
    }
    // Inside or on the edges.
    constexpr bool contains(const ofPoint& p) const
    {
        return x <= p.x && p.x <= x + width && y <= p.y && p.y <= y + height;
    }
    // The shared part of two rectangles; a zero size when they do not overlap.
    constexpr ofRectangle intersection(const ofRectangle& o) const
    {
        const float left = std::max(x, o.x);
        const float top = std::max(y, o.y);
        const float right = std::min(x + width, o.x + o.width);
        const float bottom = std::min(y + height, o.y + o.height);
        if (right <= left || bottom <= top)
            return ofRectangle(left, top, 0.0f, 0.0f);
        return ofRectangle(left, top, right - left, bottom - top);
    }
    constexpr float area() const { return width * height; }

    constexpr bool operator==(const ofRectangle&) const = default;
};
