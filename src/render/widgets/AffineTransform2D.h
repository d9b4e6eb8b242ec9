#pragma once

#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"

#include <array>

// A 2-D affine matrix: (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty). Each operation
// returns a new matrix that first applies the new step and then this one.
struct AffineTransform2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static AffineTransform2D identity() { return {}; }

    AffineTransform2D translated(float x, float y) const;
    AffineTransform2D scaled(float sx, float sy) const;
    AffineTransform2D rotated(float radians) const;
    // Applies m, then n.
    static AffineTransform2D concatenate(const AffineTransform2D& m, const AffineTransform2D& n);
    // A singular matrix gives non-finite entries.
    AffineTransform2D inverted() const;

    ofPoint apply(const ofPoint& p) const;
    // The smallest axis-aligned rectangle holding the four mapped corners.
    static ofRectangle boundingBox(const ofRectangle& rect, const AffineTransform2D& m);
    // Column-major 4×4 for GL.
    std::array<float, 16> toMatrix4() const;

    bool operator==(const AffineTransform2D&) const = default;
};
