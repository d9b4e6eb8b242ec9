/*
 * Checks the text conversion, vector and rectangle functions of the geometry code against tables
 * of small inputs. The two-dimensional parsers turn bad coordinates into 0, while parsePoint3
 * leaves the caller's values in place, so the expected columns of the two tests follow different
 * rules. Parsers also receive a source, a file and an item name, that appears in the message
 * printed for a bad number. Exact comparison is used where results are exact, tolerances where
 * trigonometry or division is involved.
 */
#include "core/geom/Geometry.h"

#include "core/text/NumberReader.h"

#include <gtest/gtest.h>

#include <string>

TEST(GeometryText, ParsesPointsAndRectangles)
{
    struct PointCase {
        const char* text;
        ofPoint expected;
    };
    // A lone number fills both x and y, so "3" gives (3, 3). A coordinate with trailing characters
    // is rejected whole: "2px" gives 0, not 2. With three numbers x survives and y becomes 0.
    // Spelled-out nan and inf count as bad numbers too.
    const PointCase points[] = {
        {"1.5,2", {1.5f, 2.0f, 0.0f}}, {"3", {3.0f, 3.0f, 0.0f}},     {" 4 , -5", {4.0f, -5.0f, 0.0f}},
        {"a,b", {0.0f, 0.0f, 0.0f}},   {"1,2,3", {1.0f, 0.0f, 0.0f}}, {"2px,3", {0.0f, 3.0f, 0.0f}},
        {"nan,1", {0.0f, 1.0f, 0.0f}}, {"1,inf", {1.0f, 0.0f, 0.0f}},
    };
    const NumberSource source{"layout.xml", "spring"};
    for (const PointCase& c : points)
        EXPECT_EQ(parsePoint(c.text, source), c.expected) << c.text;

    struct RectCase {
        const char* text;
        ofRectangle expected;
    };
    // Rectangles differ from points: missing parts become 0 and a lone value is not spread. 3e40
    // lies above the float range and reads as 0 without disturbing the height after it.
    const RectCase rects[] = {
        {"1,2,3,4", {1, 2, 3, 4}},  {"1.5, 2.5, 100, 50", {1.5f, 2.5f, 100, 50}},
        {"1,2", {1, 2, 0, 0}},      {"", {0, 0, 0, 0}},
        {"x,2,,4", {0, 2, 0, 4}},   {"1,2,3e40,4", {1, 2, 0, 4}},
        {"1,2,3,4x", {1, 2, 3, 0}},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(parseRect(c.text, source), c.expected) << c.text;

    EXPECT_EQ(rectToString({0, 10.5f, 100, 50}), "0.0000000,10.5000000,100.0000000,50.0000000");
    // -1.25 and the whole numbers have exact binary forms, so the round trip can be compared
    // without a tolerance.
    EXPECT_EQ(parseRect(rectToString({-1.25f, 2, 3, 4}), source), (ofRectangle{-1.25f, 2, 3, 4}));

    // Capturing must start before the parse and end before the check, otherwise the message goes
    // to the console and log stays empty.
    testing::internal::CaptureStdout();
    EXPECT_EQ(parsePoint("3,4q", {"menus/hints.xml", "bar glow_offset"}), ofPoint(3, 0, 0));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("menus/hints.xml: bar glow_offset: \"4q\""), std::string::npos) << log;
}

TEST(GeometryText, ParsePoint3KeepsMissingCoordinates)
{
    struct Case {
        const char* text;
        ofPoint expected;
    };
    // The start point is (7, 8, 9). Repeated separators collapse, so "1,,2" puts 2 into y; an
    // unreadable word keeps its place, so "1 y 3" leaves y at 8 and puts 3 into z.
    const Case cases[] = {
        {"1 2 3", {1, 2, 3}},   {"1,,2", {1, 2, 9}},  {"5", {5, 8, 9}},          {" , ", {7, 8, 9}},
        {"1 2 3 4", {1, 2, 3}}, {"1 y 3", {1, 8, 3}}, {"nan 2 -inf", {7, 2, 9}},
    };
    for (const Case& c : cases) {
        ofPoint p(7, 8, 9);
        // The function changes p and also returns the result, hence both are checked; p is made
        // anew for every row.
        const ofPoint copy = parsePoint3(c.text, p, {"tutorial.xml", "tut_offset"});
        EXPECT_EQ(p, c.expected) << c.text;
        EXPECT_EQ(copy, c.expected) << c.text;
    }
}

TEST(Vectors, AnglesLengthsAndInterpolation)
{
    const ofPoint up = unitVectorFromAngle(90.0f);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.y, 1.0f, 1e-6f);
    EXPECT_EQ(up.z, 0.0f);

    EXPECT_NEAR(angleOfVector({0, -2, 0}), -90.0f, 1e-4f);
    EXPECT_NEAR(angleOfVector({-1, 0, 0}), 180.0f, 1e-4f);
    // The angle is signed: turning from the x axis to the y axis is +90, the reverse is -90.
    EXPECT_NEAR(angleBetween({1, 0, 0}, {0, 1, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween({0, 1, 0}, {1, 0, 0}), -90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween({2, 2, 0}, {1, 1, 0}), 0.0f, 1e-4f);

    // Interpolation covers x and y only; z stays 5 from the first point instead of moving towards
    // 99. Length ignores z as well.
    EXPECT_EQ(lerpPoint({0, 10, 5}, {10, 20, 99}, 0.5f), ofPoint(5, 15, 5));
    EXPECT_FLOAT_EQ(vectorLength({3, 4, 100}), 5.0f);

    const ofPoint n = normalizeVector({3, 4, 7});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(n.z, 0.0f);
    // With x and y both zero there is no direction, and the result is the zero vector instead of a
    // division by zero.
    EXPECT_EQ(normalizeVector({0, 0, 3}), ofPoint(0, 0, 0));
}

TEST(RectsIntersect, TouchingIsNotIntersecting)
{
    struct Case {
        ofRectangle r, s;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false},                                             // shared vertical edge
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false},                                             // shared horizontal edge
        {{0, 0, 10, 10}, {9.5f, 9.5f, 10, 10}, true}, {{0, 0, 10, 10}, {2, 2, 1, 1}, true},   // contained
        {{0, 0, 10, 10}, {20, 20, 5, 5}, false},      {{0, 0, 10, 10}, {5, 20, 5, 5}, false}, // overlaps on x only
    };
    // Both argument orders are tried because the answer must not depend on which rectangle comes
    // first.
    for (const Case& c : cases) {
        EXPECT_EQ(rectsIntersect(c.r, c.s), c.expected);
        EXPECT_EQ(rectsIntersect(c.s, c.r), c.expected);
    }
}
