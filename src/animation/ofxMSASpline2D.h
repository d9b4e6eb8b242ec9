#pragma once

#include "core/geom/ofPoint.h"

#include <vector>

// A 2-D cubic spline through its control points, sampled by a parameter spread evenly
// over the segments (not by length).
class ofxMSASpline2D {
public:
    ofxMSASpline2D() = default;
    explicit ofxMSASpline2D(std::vector<ofPoint> points) : m_points(std::move(points)) { }

    void push_back(const ofPoint& point) { m_points.push_back(point); }
    void clear() { m_points.clear(); }
    std::size_t size() const { return m_points.size(); }
    const std::vector<ofPoint>& points() const { return m_points; }

    // t is clamped to [0, 0.9999]; z is 0. No points give the origin, one point gives it.
    ofPoint sampleAt(float t) const;

private:
    std::vector<ofPoint> m_points;
};
