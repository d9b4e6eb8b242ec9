/*
 * Checks the easing curves in two ways: single points looked up by name against a table, and a
 * scan of the bounce curve for its extremes.
 */
#include "animation/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct EasingCase {
    const char* name;
    float x;
    float expected;
};

// Names are matched by exact case, so "Bounce" falls back to linear just like an unknown name.
const EasingCase kEasingCases[] = {
    {"linear", 0.0f, 0.0f},
    {"linear", 0.3f, 0.3f},
    {"linear", 1.0f, 1.0f},
    {"sinexpand", 0.0f, 0.0f},
    {"sinexpand", 0.5f, 0.292893f},
    {"sinexpand", 1.0f, 1.0f},
    {"fullarc", 0.0f, 0.0f},
    {"fullarc", 0.5f, 0.5f},
    {"fullarc", 1.0f, 1.0f},
    {"sindiminish", 0.5f, 0.707107f},
    {"sindiminish", 1.0f, 1.0f},
    {"bounce", 0.0f, 0.0f},
    {"bounce", 0.025f, 0.5f},
    {"bounce", 0.1f, 1.0f},
    // u = 0.125: 1 + 0.3 * 0.875 * sin(pi / 2)
    {"bounce", 0.2125f, 1.2625f},
    {"bounce", 1.0f, 1.0f},
    // unknown names are linear
    {"Bounce", 0.05f, 0.05f},
    {"cubic", 0.4f, 0.4f},
    {"", 0.7f, 0.7f},
};

TEST(Easing, ValuesByName)
{
    for (const EasingCase& c : kEasingCases) {
        EasingFunction f = easingByName(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f(c.x), c.expected, 1e-4f) << c.name << " at " << c.x;
    }
}

TEST(Easing, BounceSwingsAboutOneInDampedPeriods)
{
    float highest = 0.0f;
    float lowest = 2.0f;
    // Starts at 0.1, where the curve first reaches 1; the climb from 0 would otherwise count as
    // the lowest value.
    for (int i = 100; i <= 1000; ++i) {
        const float v = Easing::bounce(i / 1000.0f);
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    EXPECT_NEAR(highest, 1.26f, 0.01f);
    EXPECT_NEAR(lowest, 0.81f, 0.01f);
}

} // namespace
