/*
 * Builds and applies 2-D affine matrices held in six floats. Operations leave their operands
 * unchanged and return a new value, so calls can be chained; in a chain of member operations the
 * step written last acts on the point first. Sums of products are worked out in double and
 * narrowed to float at the end, which limits rounding error. Bounding boxes come from mapped
 * corners, and the matrix can be widened to 4×4 for GL.
 */
#include "render/widgets/AffineTransform2D.h"

#include <algorithm>
#include <cmath>

// On a matrix that scales by 2, translated(3, 0) adds 6 to tx, because the offset passes through
// the existing matrix.
AffineTransform2D AffineTransform2D::translated(float x, float y) const
{
    AffineTransform2D m = *this;
    m.tx = static_cast<float>(static_cast<double>(tx) + static_cast<double>(a) * x + static_cast<double>(c) * y);
    m.ty = static_cast<float>(static_cast<double>(ty) + static_cast<double>(b) * x + static_cast<double>(d) * y);
    return m;
}

// tx and ty stay, as scaling about the local origin leaves that origin where it was.
AffineTransform2D AffineTransform2D::scaled(float sx, float sy) const
{
    AffineTransform2D m = *this;
    m.a = a * sx;
    m.b = b * sx;
    m.c = c * sy;
    m.d = d * sy;
    return m;
}

AffineTransform2D AffineTransform2D::rotated(float radians) const
{
    const double cs = std::cos(static_cast<double>(radians));
    const double sn = std::sin(static_cast<double>(radians));
    AffineTransform2D m = *this;
    // Reads this matrix and writes to m, so no new entry feeds into the next. From identity, a
    // quarter turn takes (1, 0) to about (0, 1).
    m.a = static_cast<float>(a * cs + c * sn);
    m.b = static_cast<float>(b * cs + d * sn);
    m.c = static_cast<float>(c * cs - a * sn);
    m.d = static_cast<float>(d * cs - b * sn);
    return m;
}

AffineTransform2D AffineTransform2D::concatenate(const AffineTransform2D& m, const AffineTransform2D& n)
{
    // n ∘ m: a point goes through m first.
    AffineTransform2D r;
    r.a = static_cast<float>(static_cast<double>(m.a) * n.a + static_cast<double>(m.b) * n.c);
    r.b = static_cast<float>(static_cast<double>(m.a) * n.b + static_cast<double>(m.b) * n.d);
    r.c = static_cast<float>(static_cast<double>(m.c) * n.a + static_cast<double>(m.d) * n.c);
    r.d = static_cast<float>(static_cast<double>(m.c) * n.b + static_cast<double>(m.d) * n.d);
    // With m moving by 3 and n scaling by 2, tx is 6: x = 1 goes to 4 and then 8, and 2 · 1 + 6 is
    // 8 too.
    r.tx = static_cast<float>(static_cast<double>(m.tx) * n.a + static_cast<double>(m.ty) * n.c + n.tx);
    r.ty = static_cast<float>(static_cast<double>(m.tx) * n.b + static_cast<double>(m.ty) * n.d + n.ty);
    return r;
}

AffineTransform2D AffineTransform2D::inverted() const
{
    // k is one over the determinant. Scale 2 with tx 6 has determinant 4 and inverts to a = 0.5,
    // tx = -3, which takes 8 back to 1.
    const double k = 1.0 / (static_cast<double>(a) * d - static_cast<double>(b) * c);
    AffineTransform2D m;
    m.a = static_cast<float>(d * k);
    m.b = static_cast<float>(-b * k);
    m.c = static_cast<float>(-c * k);
    m.d = static_cast<float>(a * k);
    m.tx = static_cast<float>(k * (static_cast<double>(c) * ty - static_cast<double>(d) * tx));
    m.ty = static_cast<float>(k * (static_cast<double>(b) * tx - static_cast<double>(a) * ty));
    return m;
}

ofPoint AffineTransform2D::apply(const ofPoint& p) const
{
    const double x = static_cast<double>(a) * p.x + static_cast<double>(c) * p.y + tx;
    const double y = static_cast<double>(b) * p.x + static_cast<double>(d) * p.y + ty;
    // z comes out as 0 whatever p.z was.
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

ofRectangle AffineTransform2D::boundingBox(const ofRectangle& rect, const AffineTransform2D& m)
{
    // Rotation can make any corner the extreme one, so four are mapped: a 4 by 2 rectangle at the
    // origin, turned a quarter, gives about x -2, y 0, width 2, height 4.
    const ofPoint corners[4] = {
        m.apply({rect.x, rect.y}),
        m.apply({rect.x + rect.width, rect.y}),
        m.apply({rect.x + rect.width, rect.y + rect.height}),
        m.apply({rect.x, rect.y + rect.height}),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const ofPoint& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::array<float, 16> AffineTransform2D::toMatrix4() const
{
    // An entry's index is column times 4 plus row, so the translation lands in 12 and 13; the 1 in
    // 10 passes z through.
    std::array<float, 16> m{};
    m[0] = a;
    m[1] = b;
    m[4] = c;
    m[5] = d;
    m[10] = 1.0f;
    m[12] = tx;
    m[13] = ty;
    m[15] = 1.0f;
    return m;
}
