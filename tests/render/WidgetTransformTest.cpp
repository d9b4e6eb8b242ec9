/*
 * Checks the arithmetic beneath the widgets without drawing: angle normalisation, the steps of an
 * affine matrix, and the local, world and converted points that a Widget derives from them. A
 * positive rotation turns the x axis towards the y axis. Two ways of mapping points are kept
 * apart: the matrices include scale and rotation, while the convertPoint family adds and subtracts
 * rect positions alone.
 */
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

// A failure is reported at a line of this helper, so what has to tell which check went wrong. The
// tolerance absorbs rounding from sine and cosine.
void expectPoint(const ofPoint& actual, float x, float y, const char* what)
{
    EXPECT_NEAR(actual.x, x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, y, 1e-4f) << what;
}

TEST(Angle, NormalisesToZeroUpTo360)
{
    struct Case {
        Angle angle;
        float degrees;
    };
    // Whole turns must give 0 and not 360, and sums and differences are normalised again: 350 + 20
    // gives 10, and 10 - 20 gives 350.
    const Case cases[] = {
        {Angle::fromDegrees(-90), 270},
        {Angle::fromDegrees(720), 0},
        {Angle::fromDegrees(-360), 0},
        {Angle::fromDegrees(370), 10},
        {Angle::fromTurns(-0.5f), 180},
        {Angle::fromRadians(kPi), 180},
        {Angle::fromDegrees(350) + Angle::fromDegrees(20), 10},
        {Angle::fromDegrees(10) - Angle::fromDegrees(20), 350},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.angle.degrees(), c.degrees, 1e-3f);
    EXPECT_NEAR(Angle::fromDegrees(180).radians(), 180 * 0.0174533f, 1e-6f);
    EXPECT_FLOAT_EQ(Angle::fromDegrees(90).turns(), 0.25f);
    EXPECT_NE(Angle::fromDegrees(1), Angle::zero);
}

TEST(AffineTransform2D, StepsApplyBeforeTheGivenMatrix)
{
    const AffineTransform2D moved = AffineTransform2D::identity().translated(10, 20);
    expectPoint(moved.apply({1, 2}), 11, 22, "translate");

    // Scale then translate: the point is scaled first.
    const AffineTransform2D scaledThenMoved = moved.scaled(2, 3);
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23). Moving first would give (11, 21) and
    // then (22, 63).
    expectPoint(scaledThenMoved.apply({1, 1}), 12, 23, "scale first");

    const AffineTransform2D turned = AffineTransform2D::identity().rotated(kPi / 2);
    expectPoint(turned.apply({1, 0}), 0, 1, "quarter turn");

    // The first argument is applied first: (1, 0) turns to (0, 1) and then moves to (10, 21).
    const AffineTransform2D both = AffineTransform2D::concatenate(turned, moved);
    expectPoint(both.apply({1, 0}), 10, 21, "turn, then move");

    // Scale, rotation and translation are all present, so the inverse has to undo each of them in
    // the right order.
    const AffineTransform2D inverse = scaledThenMoved.rotated(0.3f).inverted();
    const ofPoint p = scaledThenMoved.rotated(0.3f).apply({4, -7});
    expectPoint(inverse.apply(p), 4, -7, "inverse");

    // The turn maps (x, y) to (-y, x), so a box 10 wide and 20 high covers x -20..0 and y 0..10;
    // width and height change places.
    const ofRectangle box = AffineTransform2D::boundingBox({0, 0, 10, 20}, turned);
    EXPECT_NEAR(box.x, -20, 1e-4f);
    EXPECT_NEAR(box.width, 20, 1e-4f);
    EXPECT_NEAR(box.height, 10, 1e-4f);

    // Column by column, as OpenGL expects: the scale is on the diagonal at 0 and 5, the
    // translation at 12 and 13. The values are small whole numbers, so exact comparison works.
    const auto gl = scaledThenMoved.toMatrix4();
    EXPECT_EQ(gl[0], 2.0f);
    EXPECT_EQ(gl[5], 3.0f);
    EXPECT_EQ(gl[12], 10.0f);
    EXPECT_EQ(gl[13], 20.0f);
    EXPECT_EQ(gl[15], 1.0f);
}

TEST(WidgetTransform, ScaledWidgetAboutItsAutomaticPivot)
{
    Widget widget;
    widget.setRect({10, 20, 100, 50});
    widget.setScale(2.0f);
    // The automatic pivot is the centre (50, 25), which lies at (60, 45) in the parent. The origin
    // is 50 and 25 away from it, doubled to 100 and 50: 60 - 100 = -40 and 45 - 50 = -5.
    expectPoint(widget.getLocalMatrix().apply({0, 0}), -40, -5, "origin");
    expectPoint(widget.getLocalMatrix().apply({50, 25}), 60, 45, "pivot stays put");
}

TEST(WidgetTransform, ExplicitPivotAndRotation)
{
    Widget widget;
    widget.setRect({0, 0, 10, 10});
    // Replaces the automatic pivot (5, 5), about which the point (10, 0) would turn to (10, 10)
    // instead.
    widget.setPivot({0, 0, 0});
    widget.setRotation(Angle::fromDegrees(90));
    expectPoint(widget.getLocalMatrix().apply({10, 0}), 0, 10, "turned about the top left corner");
}

TEST(WidgetTransform, SettersWithTheStoredValueKeepTheCache)
{
    Widget widget;
    widget.setRect({1, 2, 3, 4});
    widget.setRotation(Angle::fromDegrees(30));
    (void)widget.getLocalMatrix();
    // Reading the matrix computes it and clears the dirty flag, which the setters below are then
    // measured against.
    EXPECT_FALSE(widget.getTransform().isDirty());
    // These three calls repeat values already stored, 1 being the default scale, so the cached
    // matrix stays valid.
    widget.setRotation(Angle::fromDegrees(30));
    widget.setScale(1.0f);
    widget.setPosition(1, 2);
    EXPECT_FALSE(widget.getTransform().isDirty());
    widget.setRotation(Angle::fromDegrees(31));
    EXPECT_TRUE(widget.getTransform().isDirty());
}

TEST(WidgetTransform, WorldMatrixChainsToTheRoot)
{
    Widget root;
    root.setRect({100, 0, 500, 500});
    auto child = std::make_unique<Widget>();
    child->setRect({10, 10, 20, 20});
    child->setScale(2.0f);
    Widget* c = root.addOwnedChild(std::move(child));
    // Scaled about its centre, the child's origin lands on the root's origin; the root sits at x 100.
    expectPoint(c->getWorldMatrix().apply({0, 0}), 100, 0, "world");
    expectPoint(c->getInverseWorldMatrix().apply({100, 0}), 0, 0, "inverse world");
}

TEST(WidgetTransform, ConvertPointUsesRectOffsetsOnly)
{
    Widget root;
    auto a = std::make_unique<Widget>("a");
    a->setRect({10, 20, 50, 50});
    // This scale must not show in the results: the leaf's offset stays 10 + 1 = 11 and 20 + 2 =
    // 22.
    a->setScale(3.0f);
    Widget* pa = root.addOwnedChild(std::move(a));
    auto b = std::make_unique<Widget>("b");
    b->setRect({100, 200, 50, 50});
    Widget* pb = root.addOwnedChild(std::move(b));
    auto leaf = std::make_unique<Widget>("leaf");
    leaf->setRect({1, 2, 5, 5});
    Widget* pleaf = pa->addOwnedChild(std::move(leaf));

    // Up from the leaf to the common ancestor adds (11, 22); down to b takes away (100, 200),
    // giving (-89, -178).
    expectPoint(pleaf->convertPointTo({0, 0}, pb), 11 - 100, 22 - 200, "leaf to sibling subtree");
    expectPoint(pb->convertPointFrom({0, 0}, pleaf), 11 - 100, 22 - 200, "the other direction");
    expectPoint(pleaf->convertPoint({0, 0}, &root), 11, 22, "to the root");
    // With the widget as first argument, convertPoint reads it as the source; with the point
    // first, the widget is the target.
    expectPoint(root.convertPoint(pleaf, {0, 0}), 11, 22, "from the leaf into the root");
    expectPoint(pleaf->convertPointTo({0, 0}, pleaf), 0, 0, "to itself");
    expectPoint(pleaf->convertPointTo({0, 0}, pa), 1, 2, "to its parent");

    // Two trees: all of one chain's offsets added, all of the other's taken away.
    Widget other;
    auto lone = std::make_unique<Widget>("lone");
    lone->setRect({1000, 2000, 5, 5});
    Widget* plone = other.addOwnedChild(std::move(lone));
    expectPoint(pleaf->convertPointTo({0, 0}, plone), 11 - 1000, 22 - 2000, "no common ancestor");
}

} // namespace
