/*
 * Evaluates a smooth curve that passes through its control points, one cubic per pair of
 * neighbours.
 */
#include "animation/ofxMSASpline2D.h"

#include <algorithm>

ofPoint ofxMSASpline2D::sampleAt(float t) const
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return {};
    if (n == 1)
        return {m_points[0].x, m_points[0].y, 0.0f};
    t = std::clamp(t, 0.0f, 0.9999f);
    // With 4 points, t = 0.5 gives d = 1.5: segment 1, halfway. The end segments repeat their
    // outer point as the missing neighbour.
    const float d = t * static_cast<float>(n - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(d), n - 2);
    const float u = d - static_cast<float>(i);
    const ofPoint& p0 = m_points[i == 0 ? 0 : i - 1];
    const ofPoint& p1 = m_points[i];
    const ofPoint& p2 = m_points[i + 1];
    const ofPoint& p3 = m_points[std::min(i + 2, n - 1)];
    auto cubic = [u](float a, float b, float c, float e) {
        // u = 0 yields b and u = 1 yields c, so adjoining segments meet.
        const float a0 = e - c - a + b;
        const float a1 = a - b - a0;
        const float a2 = c - a;
        const float a3 = b;
        return ((a0 * u + a1) * u + a2) * u + a3;
    };
    return {cubic(p0.x, p1.x, p2.x, p3.x), cubic(p0.y, p1.y, p2.y, p3.y), 0.0f};
}
