/*
 * Sends touches, gestures, hover and wheel events into the root of a small tree and checks which
 * child receives them and which one is captured afterwards. When a child accepts a touch, the root
 * remembers it and sends it the moves and the release, wherever they happen. Release, cancel, a
 * new show or the child's removal ends the capture. The root sits at the origin, so test points
 * are at once root and world coordinates.
 */
#include "WidgetTestSupport.h"

#include "render/widgets/Widget.h"
#include "support/FakeWidgetServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using widgettest::TouchTarget;

TouchTarget* addTarget(Widget& parent, const std::string& name, ofRectangle rect, int z = Widget::kDefaultZ)
{
    auto target = std::make_unique<TouchTarget>(name);
    target->setRect(rect);
    return static_cast<TouchTarget*>(parent.addOwnedChild(std::move(target), z));
}

class WidgetTouch : public ::testing::Test {
protected:
    // A root at the origin adds no offset, which keeps the expected points easy to work out.
    void SetUp() override { root.setRect({0, 0, 200, 100}); }

    // Declared before root, so the services outlive the tree.
    testsupport::FakeWidgetServices services;
    Widget root{"root"};
};

TEST_F(WidgetTouch, EdgesAreOutside)
{
    // Covers x 10..60 and y 10..30; the cases touch each of these four lines and then points just
    // inside two corners.
    TouchTarget* button = addTarget(root, "button", {10, 10, 50, 20});
    struct Case {
        ofPoint point;
        bool accepted;
    };
    const Case cases[] = {
        {{10, 20}, false},                                                   // left edge
        {{30, 10}, false},                                                   // top edge
        {{60, 20}, false},                                                   // right edge
        {{30, 30}, false},                                                   // bottom edge
        {{10.01f, 10.01f}, true}, {{59.99f, 29.99f}, true}, {{0, 0}, false}, // the root's own corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(root.touchDown(c.point), c.accepted) << c.point.x << "," << c.point.y;
        EXPECT_EQ(root.getCapturedChild(), c.accepted ? button : nullptr);
        // Sent after refused touches too, so that each case starts with no capture.
        root.touchUp(c.point);
    }
}

TEST_F(WidgetTouch, TopmostVisibleChildWins)
{
    // Both targets have the same rect, so z alone decides: the higher one lies on top and is asked
    // first.
    TouchTarget* low = addTarget(root, "low", {0, 0, 100, 100}, 10);
    TouchTarget* high = addTarget(root, "high", {0, 0, 100, 100}, 20);
    ASSERT_TRUE(root.touchDown({50, 50}));
    EXPECT_EQ(high->downs, 1);
    EXPECT_EQ(low->downs, 0);
    root.touchUp({50, 50});

    high->setVisible(false);
    ASSERT_TRUE(root.touchDown({50, 50}));
    EXPECT_EQ(low->downs, 1) << "a hidden child is skipped";
    root.touchUp({50, 50});
}

TEST_F(WidgetTouch, PlainWidgetOnlyRoutes)
{
    // The panel covers (150, 50) but is a plain Widget, which offers a touch to its children and
    // does not accept it itself.
    auto panel = std::make_unique<Widget>("panel");
    panel->setRect({0, 0, 200, 100});
    Widget* p = root.addOwnedChild(std::move(panel));
    addTarget(*p, "button", {10, 10, 30, 30});
    EXPECT_TRUE(root.touchDown({20, 20}));
    root.touchUp({20, 20});
    EXPECT_FALSE(root.touchDown({150, 50})) << "beside the button nobody accepts";
}

TEST_F(WidgetTouch, CaptureLastsUntilRelease)
{
    TouchTarget* button = addTarget(root, "button", {10, 10, 50, 20});
    ASSERT_TRUE(root.touchDown({20, 20}));
    root.touchMoved({500, -300});
    EXPECT_EQ(button->moves, 1) << "a captured child hears moves far outside";
    // The point is still converted to the button's coordinates: 500 - 10 = 490 and -300 - 10 =
    // -310.
    EXPECT_EQ(button->lastPoint, ofPoint(490, -310, 0));
    root.touchUp({500, -300});
    EXPECT_EQ(button->ups, 1);
    EXPECT_EQ(root.getCapturedChild(), nullptr);

    root.touchMoved({20, 20});
    root.touchUp({20, 20});
    EXPECT_EQ(button->moves, 1);
    EXPECT_EQ(button->ups, 1) << "after the release nothing is forwarded";
}

TEST_F(WidgetTouch, CancelAndShowClearTheCapture)
{
    TouchTarget* button = addTarget(root, "button", {10, 10, 50, 20});
    ASSERT_TRUE(root.touchDown({20, 20}));
    root.touchCancelled({20, 20});
    EXPECT_EQ(button->cancels, 1);
    EXPECT_EQ(root.getCapturedChild(), nullptr);

    // Each way of ending a capture needs a fresh touch, because the one before has already cleared
    // it.
    ASSERT_TRUE(root.touchDown({20, 20}));
    root.onShow();
    EXPECT_EQ(root.getCapturedChild(), nullptr);

    ASSERT_TRUE(root.touchDown({20, 20}));
    // The root owns the button, so this destroys it. A capture left behind would point to a
    // deleted widget, and the test must not use button after this line either.
    root.removeChild(button);
    EXPECT_EQ(root.getCapturedChild(), nullptr);
}

TEST_F(WidgetTouch, HitTestsFollowRotation)
{
    auto panel = std::make_unique<Widget>("panel");
    panel->setRect({50, 0, 100, 100});
    panel->setRotation(Angle::fromDegrees(90));
    Widget* p = root.addOwnedChild(std::move(panel));
    // In the root this covers x 130..150 and y 0..20. The touch at (140, 10) comes back through
    // both matrices as (10, 10), the middle of the target.
    TouchTarget* corner = addTarget(*p, "corner", {0, 0, 20, 20});
    // Turned a quarter about its centre (100, 50), the panel's top left corner is at (150, 0).
    EXPECT_TRUE(root.touchDown({140, 10}));
    EXPECT_EQ(corner->downs, 1);
    root.touchUp({140, 10});
    EXPECT_FALSE(root.touchDown({60, 10})) << "unrotated, this would have been the corner";
}

TEST_F(WidgetTouch, GestureWithOneFingerOutsideIsRefused)
{
    auto panel = std::make_unique<Widget>("panel");
    panel->setRect({0, 0, 100, 100});
    Widget* p = root.addOwnedChild(std::move(panel));
    TouchTarget* area = addTarget(*p, "area", {0, 0, 100, 100});

    // The point at x 150 is inside the root, which is 200 wide, but outside the panel, which ends
    // at 100. One such finger refuses the whole gesture.
    EXPECT_FALSE(root.touchesDown({{1, {20, 20}}, {2, {150, 20}}})) << "the second finger is outside the panel";
    EXPECT_EQ(area->gestureDowns, 0);
    EXPECT_EQ(area->gestureBegins, 1) << "the root tells the whole tree first";

    EXPECT_TRUE(root.touchesDown({{1, {20, 20}}, {2, {80, 20}}}));
    EXPECT_EQ(area->gestureDowns, 1);
    // Begins are counted for refused gestures as well, so this is 2 while gestureDowns is 1.
    EXPECT_EQ(area->gestureBegins, 2);
    root.touchesUp({{1, {20, 20}}, {2, {80, 20}}});
    EXPECT_EQ(area->gestureUps, 1);
    EXPECT_EQ(root.getCapturedChild(), nullptr);
}

TEST_F(WidgetTouch, HoverAndWheel)
{
    TouchTarget* button = addTarget(root, "button", {10, 10, 50, 20});
    EXPECT_TRUE(root.hover({20, 20}));
    EXPECT_FALSE(root.hover({100, 50}));
    EXPECT_EQ(root.getCapturedChild(), nullptr) << "hover captures nothing";

    // scrollWheel takes only the amount; the target finds out whether it is meant by asking the
    // services for this point.
    services.lastTouchPoint = {20, 20};
    EXPECT_TRUE(root.scrollWheel(3.0f));
    EXPECT_FLOAT_EQ(button->wheel, 3.0f);
    services.lastTouchPoint = {100, 50};
    EXPECT_FALSE(root.scrollWheel(3.0f));
}

TEST_F(WidgetTouch, SelectGoesThroughTheApplicationOnlyForTheCurrentScreen)
{
    TouchTarget* button = addTarget(root, "button", {10, 10, 50, 20});

    // No current layout is set yet, so select presses and releases the button directly and the
    // services see nothing.
    button->select();
    EXPECT_EQ(button->downs, 1) << "a detached tree: straight to the widget";
    EXPECT_EQ(button->ups, 1);
    EXPECT_TRUE(services.routed.empty());

    // With the root as the current layout, the same call becomes a press and a release handed to
    // the services. The fake records them without passing them on, so the button's own count stays
    // at 1.
    services.currentLayout = &root;
    button->select();
    ASSERT_EQ(services.routed.size(), 2u);
    EXPECT_TRUE(services.routed[0].down);
    EXPECT_FALSE(services.routed[1].down);
    // Half the size added to the position: 10 + 25 = 35 and 10 + 10 = 20.
    EXPECT_EQ(services.routed[0].point, ofPoint(35, 20, 0)) << "the centre in root coordinates";
    EXPECT_EQ(button->downs, 1);
}

} // namespace
