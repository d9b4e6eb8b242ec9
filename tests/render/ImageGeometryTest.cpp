/*
 * Checks the rectangle arithmetic behind picture widgets with tables of inputs and expected
 * results: mirroring by flip flags, placing a source within bounds by content mode, and cutting a
 * rectangle into nine cells. It works on plain values and needs no window or GL context.
 */
#include "render/widgets/ImageGeometry.h"
#include "render/widgets/Flip.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup to print failed comparisons, so it has to
// stand in the global namespace with ofRectangle; inside the unnamed namespace below it would not
// be found.
void PrintTo(const ofRectangle& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

using imagegeometry::contentRect;
using imagegeometry::nineCell;

class Flags : public Flip { };

TEST(FlipMath, MirrorsTheFlaggedAxes)
{
    struct Case {
        bool flipX;
        bool flipY;
        ofRectangle expected;
    };
    // Mirroring moves the origin to the far edge and negates the size, so the same area is
    // covered: x becomes 10 + 30 = 40 and the width -30.
    const Case cases[] = {
        {false, false, {10, 20, 30, 40}},
        {true, false, {40, 20, -30, 40}},
        {false, true, {10, 60, 30, -40}},
        {true, true, {40, 60, -30, -40}},
    };
    for (const auto& c : cases) {
        Flags flags;
        flags.setFlip(c.flipX, c.flipY);
        EXPECT_EQ(mirrorRectByFlip(&flags, {10, 20, 30, 40}), c.expected) << c.flipX << c.flipY;
    }
    EXPECT_EQ(mirrorRectByFlip(nullptr, {10, 20, 30, 40}), ofRectangle(10, 20, 30, 40));
}

TEST(FlipMath, SettersKeepTheOtherFlag)
{
    Flags flags;
    flags.setFlipY(true);
    flags.setFlipX(true);
    flags.setFlipY(false);
    EXPECT_TRUE(flags.isFlipX());
    EXPECT_FALSE(flags.isFlipY());
}

TEST(ContentMode, DestinationByMode)
{
    struct Case {
        const char* what;
        int mode;
        float w, h;
        ofRectangle source;
        ofRectangle expected;
    };
    // Fit uses the smaller of the two scales and fill the larger, both centred. For 300 × 150 in
    // 100 × 100 the scales are 1/3 and 2/3: fit gives 100 × 50 at y 25, fill gives 200 × 100 at x
    // -50, overhanging the bounds. Negative source sizes count by their magnitude.
    const Case cases[] = {
        {"stretch fills the bounds", 0, 100, 100, {0, 0, 300, 150}, {0, 0, 100, 100}},
        {"unknown mode stretches", 7, 80, 40, {0, 0, 300, 150}, {0, 0, 80, 40}},
        {"fit a wide source", 2, 100, 100, {0, 0, 300, 150}, {0, 25, 100, 50}},
        {"fill a wide source", 1, 100, 100, {0, 0, 300, 150}, {-50, 0, 200, 100}},
        {"fit a tall source", 2, 100, 50, {5, 5, 20, 40}, {37.5f, 0, 25, 50}},
        {"fill a tall source", 1, 100, 50, {5, 5, 20, 40}, {0, -75, 100, 200}},
        {"mirrored source fits like the plain one", 2, 100, 100, {300, 150, -300, -150}, {0, 25, 100, 50}},
        {"mirrored source fills like the plain one", 1, 100, 100, {300, 0, -300, 150}, {-50, 0, 200, 100}},
        {"empty source places nothing", 2, 100, 100, {0, 0, 0, 10}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentRect(c.mode, c.w, c.h, c.source), c.expected) << c.what;
}

TEST(NinePatch, CellsOfARectangle)
{
    const ofRectangle r{10, 20, 90, 60};
    // Cells are numbered row by row from the top left; 30 and 20 are the corner width and height.
    const ofRectangle expected[9] = {
        {10, 20, 30, 20}, {40, 20, 30, 20}, {70, 20, 30, 20}, {10, 40, 30, 20}, {40, 40, 30, 20},
        {70, 40, 30, 20}, {10, 60, 30, 20}, {40, 60, 30, 20}, {70, 60, 30, 20},
    };
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(nineCell(i, r, 30, 20), expected[i]) << "cell " << i;

    // Stretched: the corners keep their size, the middle takes the rest.
    const ofRectangle big{0, 0, 200, 100};
    // The middle gets 200 - 2 * 30 = 140 by 100 - 2 * 20 = 60, and the last column and row start
    // at 170 and 80.
    EXPECT_EQ(nineCell(0, big, 30, 20), ofRectangle(0, 0, 30, 20));
    EXPECT_EQ(nineCell(1, big, 30, 20), ofRectangle(30, 0, 140, 20));
    EXPECT_EQ(nineCell(4, big, 30, 20), ofRectangle(30, 20, 140, 60));
    EXPECT_EQ(nineCell(5, big, 30, 20), ofRectangle(170, 20, 30, 60));
    EXPECT_EQ(nineCell(8, big, 30, 20), ofRectangle(170, 80, 30, 20));
}

} // namespace
