/*
 * Checks a 2D spline sampled by a fraction of its whole length in segments, where 0 is the first
 * control point and 1 the last.
 */
#include "animation/ofxMSASpline2D.h"

#include <gtest/gtest.h>

namespace {

TEST(Spline, PassesThroughItsControlPoints)
{
    ofxMSASpline2D spline({{0, 0}, {100, 50}, {200, 0}});
    const ofPoint start = spline.sampleAt(0.0f);
    // Three points make two segments, so 0.5 falls exactly on the middle point.
    const ofPoint middle = spline.sampleAt(0.5f);
    const ofPoint end = spline.sampleAt(1.0f);
    EXPECT_FLOAT_EQ(start.x, 0.0f);
    EXPECT_FLOAT_EQ(start.y, 0.0f);
    EXPECT_NEAR(middle.x, 100.0f, 1e-3f);
    EXPECT_NEAR(middle.y, 50.0f, 1e-3f);
    // clamped at 0.9999: within that fraction of the last segment
    EXPECT_NEAR(end.x, 200.0f, 0.1f);
    EXPECT_NEAR(end.y, 0.0f, 0.1f);
    EXPECT_FLOAT_EQ(end.z, 0.0f);
}

TEST(Spline, CubicBetweenPointsFollowsTheFormula)
{
    // Four points, t = 0.5: segment 1 at u = 0.5 with P0..P3 = points 0..3.
    ofxMSASpline2D spline({{0, 0}, {10, 0}, {20, 10}, {30, 10}});
    const ofPoint p = spline.sampleAt(0.5f);
    const float u = 0.5f;
    // Worked by hand, x gives a0 = 20, a1 = -30, a2 = 20 and so 2.5 - 7.5 + 10 + 10 = 15; y gives
    // 5.
    auto f = [u](float p0, float p1, float p2, float p3) {
        const float a0 = p3 - p2 - p0 + p1;
        const float a1 = p0 - p1 - a0;
        const float a2 = p2 - p0;
        return a0 * u * u * u + a1 * u * u + a2 * u + p1;
    };
    EXPECT_NEAR(p.x, f(0, 10, 20, 30), 1e-4f);
    EXPECT_NEAR(p.y, f(0, 0, 10, 10), 1e-4f);
}

TEST(Spline, FewPointsDoNotReadOutOfRange)
{
    EXPECT_EQ(ofxMSASpline2D().sampleAt(0.5f), ofPoint());
    // A single point is returned for any fraction, with its z of 9 dropped.
    EXPECT_EQ(ofxMSASpline2D({{3, 4, 9}}).sampleAt(0.5f), ofPoint(3, 4, 0));
    // A negative fraction is held at the first point.
    const ofPoint two = ofxMSASpline2D({{0, 0}, {10, 20}}).sampleAt(-1.0f);
    EXPECT_EQ(two, ofPoint(0, 0, 0));
}

} // namespace
