// The scroll view driven as the game drives it: touches through the root widget, frames
// under the test clock, layouts read from XML, and frames drawn headless and read back.

#include "ContainerTestSupport.h"
#include "RenderTestSupport.h"

#include "core/app/Application.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/time/Clock.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ScrollView.h"
#include "support/FakeWidgetServices.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using containertest::read;

// Whole milliseconds, since the test clock counts in them. Frame counts in the tests rest on this
// value: 15 frames are 255 ms and 35 are 595 ms.
constexpr std::int64_t kFrameMs = 17;

class Clicks : public ZButtonDelegate {
public:
    void onButtonClicked(ZButton*) override { ++count; }
    int count = 0;
};

// A 128 × 128 root holding a scroll view at (10, 10) of 100 × 100 whose content is
// `items` boxes of 100 × 30 (named item0, item1, ...) unless the XML says otherwise.
class ScrollViewTest : public ::testing::Test {
protected:
    // Types are registered before any layout is read, and this runs again for every test, so
    // registering twice has to be harmless.
    void SetUp() override
    {
        registerWidgetTypes();
        registerTextAndButtonTypes();
        Application::setInstance(&m_app);
        m_root.setRect({0, 0, 128, 128});
    }
    // The global instance points at a member of the fixture and must not outlive it.
    void TearDown() override { Application::setInstance(nullptr); }

    // Builds the layout as text, with attributes pasted into the ScrollView tag and extra placed
    // after the boxes, then reads it into the root. The tree owns the returned view, so the
    // pointer dies with removeAllChildren, which tests call before they load a second time. A
    // missing view is recorded as a failure but still returned as null.
    ScrollView* load(const std::string& attributes, int items = 20, const std::string& extra = "")
    {
        std::string xml = "<Widget width=\"128\" height=\"128\"><ScrollView name=\"list\" x=\"10\" y=\"10\" "
                          "width=\"100\" height=\"100\" " +
                          attributes + ">";
        for (int i = 0; i < items; ++i)
            xml += "<Widget name=\"item" + std::to_string(i) + "\" width=\"100\" height=\"30\"/>";
        xml += extra + "</ScrollView></Widget>";
        read(m_root, xml);
        auto* view = dynamic_cast<ScrollView*>(m_root.findChild("list"));
        EXPECT_NE(view, nullptr);
        // The tree is shown and then activated; PicturesAreHeldOnlyWhileShown undoes the two in
        // the opposite order.
        m_root.onShow();
        m_root.onActivate();
        return view;
    }

    // One frame: the clock moves on and the tree updates by the time that passed.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The step is taken from the clock, so the time given to update agrees with the time
            // that touch handling sees between two moves.
            const std::int64_t before = m_clock.now();
            m_clock.advance(kFrameMs);
            m_root.update(ZTime::fromMilliseconds(static_cast<double>(m_clock.now() - before)));
        }
    }
    // Frames until the content rests.
    void settle(ScrollView* view, int maxFrames = 2000)
    {
        for (int i = 0; i < maxFrames; ++i) {
            const ofPoint before = view->getContent()->getPosition();
            frame();
            const ofPoint after = view->getContent()->getPosition();
            // Both checks are needed. An overshoot springs back while the speed is 0, so speed
            // alone would end too early, and a turning point can stand still for a moment, so
            // position alone would too. A speed of up to 1 counts as rest, which is why distances
            // after settle are compared with a tolerance.
            if (before.x == after.x && before.y == after.y && std::fabs(view->getVelocity().y) <= 1.0f &&
                std::fabs(view->getVelocity().x) <= 1.0f)
                return;
        }
        // Reached after 2000 frames, or 34 seconds of test time. The failure is not fatal, so the
        // caller's checks still run.
        ADD_FAILURE() << "the content never came to rest";
    }
    // Scrolling towards the end moves the content up, so this value goes negative: 0 is the start,
    // and view height minus content height is the end.
    float contentY(ScrollView* view) const { return view->getContent()->getPosition().y; }
    float contentX(ScrollView* view) const { return view->getContent()->getPosition().x; }

    Application m_app;
    ManualClock m_clock;
    testsupport::FakeWidgetServices m_services;
    Widget m_root{"root"};
};

TEST_F(ScrollViewTest, ScrollAttributeChoosesTheAxes)
{
    struct Case {
        const char* attribute;
        bool vertical;
        bool horizontal;
    };
    // Both "both" and "xy" turn on the two axes, and "none" turns both off.
    const Case cases[] = {
        {"", true, false},
        {"scroll=\"vertical\"", true, false},
        {"scroll=\"horizontal\"", false, true},
        {"scroll=\"both\"", true, true},
        {"scroll=\"xy\"", true, true},
        {"scroll=\"none\"", false, false},
        {"scroll=\"\"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // A new view for each case, so axes set by one case cannot leak into the next.
        ScrollView view;
        read(view, std::string("<ScrollView ") + c.attribute + "/>");
        EXPECT_EQ(view.isVertical(), c.vertical);
        EXPECT_EQ(view.isHorizontal(), c.horizontal);
    }
}

TEST_F(ScrollViewTest, OtherAttributesAndTheirDefaults)
{
    ScrollView plain;
    read(plain, "<ScrollView width=\"80\"/>");
    EXPECT_EQ(plain.getSliderPath(), "interface/scroller.png");
    EXPECT_EQ(plain.getArrowDownPath(), "interface/arrow_shop_down.png");
    EXPECT_EQ(plain.getArrowUpPath(), "interface/arrow_shop_up.png");
    EXPECT_EQ(plain.getSliderPosition().x, 80.0f) << "sliderx defaults to the width";
    EXPECT_TRUE(plain.isAutoLayout());
    EXPECT_TRUE(plain.isArrowShown());
    EXPECT_FALSE(plain.isForceBorder());
    EXPECT_FALSE(plain.isCullMode());
    EXPECT_EQ(plain.getSliderMode(), ScrollView::SliderMode::Auto);
    EXPECT_EQ(plain.getClipMode(), Widget::kClipNone);

    ScrollView set;
    read(set, "<ScrollView slider=\"bar.png\" slider_mode=\"always\" sliderx=\"7\" y_offset=\"12\" auto_layout=\"0\" "
              "arrow_vertical_show=\"no\" force_border=\"1\" clip=\"1\"/>");
    EXPECT_EQ(set.getSliderPath(), "layouts/bar.png") << "relative to the layout file";
    EXPECT_EQ(set.getSliderMode(), ScrollView::SliderMode::Always);
    EXPECT_EQ(set.getSliderPosition().x, 7.0f);
    EXPECT_EQ(set.getLeadingOffset(), 12);
    EXPECT_FALSE(set.isAutoLayout());
    EXPECT_FALSE(set.isArrowShown());
    EXPECT_TRUE(set.isForceBorder());
    EXPECT_TRUE(set.isCullMode());
    EXPECT_EQ(set.getClipMode(), Widget::kClipBounds) << "clip=1 also clips the view";

    // Read again into the same object, which still holds "always" and clip 1 from above. An
    // unknown mode falls back to Auto instead of keeping the old one.
    read(set, "<ScrollView slider_mode=\"sometimes\" clip=\"2\"/>");
    EXPECT_EQ(set.getSliderMode(), ScrollView::SliderMode::Auto) << "reset to auto at every read";
    EXPECT_FALSE(set.isCullMode()) << "only exactly 1 culls";
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheContentStackedWithTheLeadingOffset)
{
    ScrollView* view = load("y_offset=\"5\"", 4);
    Widget* content = view->getContent();
    EXPECT_TRUE(view->Widget::getChildren().empty()) << "the view's own list stays empty";
    ASSERT_EQ(content->getChildren().size(), 4u);
    EXPECT_EQ(content->getParent(), view);
    for (int i = 0; i < 4; ++i) {
        Widget* item = view->findChild("item" + std::to_string(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getParent(), content);
        // The offset comes first and the boxes follow without gaps: 5, 35, 65 and 95.
        EXPECT_EQ(item->getPosition().y, 5.0f + 30.0f * static_cast<float>(i));
        EXPECT_EQ(item->getPivot().z, 0.0f) << "pivot at the top-left corner, not automatic";
    }
    EXPECT_EQ(content->getRect().height, 5.0f + 120.0f + 5.0f) << "the offset after the last child too";

    // A hidden child takes no place; the re-stack waits for the event and the next update.
    view->findChild("item1")->setVisible(false);
    dispatchNamedEvent(kEventScrollviewContentChanged, nullptr);
    // item2 is the third box, at 5 + 2 × 30 = 65. With item1 out of the stack it becomes the
    // second, at 5 + 30 = 35.
    EXPECT_EQ(view->findChild("item2")->getPosition().y, 65.0f);
    frame();
    EXPECT_EQ(view->findChild("item2")->getPosition().y, 35.0f);
}

TEST_F(ScrollViewTest, HorizontalViewStacksAlongX)
{
    ScrollView* view = load("scroll=\"hor\"", 3);
    // Two boxes of 100 stand before it, and the stacking leaves y alone.
    EXPECT_EQ(view->findChild("item2")->getPosition().x, 200.0f);
    EXPECT_EQ(view->findChild("item2")->getPosition().y, 0.0f);
}

TEST_F(ScrollViewTest, FlingTravelsTheIntegralOfTheDecayingSpeed)
{
    ScrollView* view = load("");
    ASSERT_TRUE(m_root.touchDown({60, 90}));
    EXPECT_TRUE(view->isDragging()) << "no child took the touch: the view drags at once";
    // Without a frame between the moves no time would pass, and the release would have no speed to
    // fling with.
    frame();
    m_root.touchMoved({60, 80});
    frame();
    m_root.touchMoved({60, 70});
    EXPECT_EQ(contentY(view), -20.0f);
    m_root.touchUp({60, 70});
    // The last step is −10 units in 17 ms, about −588 units a second.
    const float v = view->getVelocity().y;
    EXPECT_NEAR(v, -10.0f / (17.0 / 1000.0), 1.0) << "the last step over the time between the last two moves";

    settle(view);
    // −v/k in all, less the tail below |v| = 1.
    const float expected = -20.0f - v / ScrollView::kFriction;
    // kFriction is negative: the speed runs as v·e^(kt), which adds up to −v/k over time. With v
    // and k both negative that is a further move in the negative direction.
    EXPECT_NEAR(contentY(view), expected, 0.3f);
    // The glide stops short of the full sum, so the content rests slightly above the expected
    // value and not below it. The 0.001 allows for rounding.
    EXPECT_GT(contentY(view), expected - 0.001f);
}

TEST_F(ScrollViewTest, FlingDistanceDoesNotDependOnTheFrameRate)
{
    ScrollView* view = load("");
    view->setVelocity(0.0f, -300.0f);
    // 600 steps of 5 ms and 100 steps of 30 ms both make 3 seconds. Moving by speed × step would
    // carry the coarse run further than the fine one; integrating the decay within a step keeps
    // them equal.
    for (int i = 0; i < 600; ++i)
        view->update(ZTime::fromMilliseconds(5.0));
    const float fine = contentY(view);
    // Position and speed are both put back, so the second run starts exactly like the first.
    view->getContent()->setPosition(0.0f, 0.0f);
    view->setVelocity(0.0f, -300.0f);
    for (int i = 0; i < 100; ++i)
        view->update(ZTime::fromMilliseconds(30.0));
    EXPECT_NEAR(contentY(view), fine, 0.3f);
    EXPECT_NEAR(fine, 300.0f / ScrollView::kFriction, 0.3f);
}

TEST_F(ScrollViewTest, OvershootHalvesEveryUpdate)
{
    ScrollView* view = load("");
    ASSERT_TRUE(m_root.touchDown({60, 50}));
    m_root.touchMoved({60, 90}); // no frame in between: no step time, so no fling
    m_root.touchUp({60, 90});
    EXPECT_EQ(contentY(view), 40.0f);
    // The 40 units of overshoot are halved once per update. These values are exact in a float, so
    // they can be compared for equality.
    const float expected[] = {20.0f, 10.0f, 5.0f, 2.5f};
    for (float y : expected) {
        frame();
        EXPECT_EQ(contentY(view), y);
    }
    settle(view);
    EXPECT_NEAR(contentY(view), 0.0f, 0.01f);
}

TEST_F(ScrollViewTest, FlingPastTheEndComesBackInsideTheRange)
{
    ScrollView* view = load("", 10); // 300 high in a 100 view: rests between −200 and 0
    m_root.touchDown({60, 90});
    frame();
    m_root.touchMoved({60, 50});
    frame();
    m_root.touchMoved({60, 10});
    // The content is at −80 here, and the last step of −40 in 17 ms gives about −2350 units a
    // second, enough to run past −200.
    m_root.touchUp({60, 10});
    float lowest = 0.0f;
    // A fixed 600 frames instead of settle, because the lowest point has to be caught on the way.
    for (int i = 0; i < 600; ++i) {
        frame();
        lowest = std::min(lowest, contentY(view));
    }
    EXPECT_LT(lowest, -200.0f) << "the fling carried it past the end";
    EXPECT_NEAR(contentY(view), -200.0f, 0.05f);
}

TEST_F(ScrollViewTest, ShortContentIsGrownAndSpringsBack)
{
    ScrollView* view = load("", 2);
    frame();
    // Two boxes are only 60 high. Grown to the view's 100, the content has no range left, so any
    // drag is an overshoot that returns to 0.
    EXPECT_EQ(view->getContent()->getRect().height, 100.0f);
    m_root.touchDown({60, 50});
    frame();
    m_root.touchMoved({60, 20});
    EXPECT_EQ(contentY(view), -30.0f) << "a drag still pulls it";
    m_root.touchUp({60, 20});
    settle(view);
    EXPECT_NEAR(contentY(view), 0.0f, 0.01f);
}

// A button in the content: how far the finger went decides whether it still clicks.
TEST_F(ScrollViewTest, ShortDragsReachThePressedChildLongerOnesCancelIt)
{
    struct Step {
        float dx, dy;
    };
    struct Case {
        const char* label;
        const char* scroll;
        std::vector<Step> moves;
        int clicks;
    };
    // Steps add up by their length along the scroll axis, not by where the finger ends. 6 + 4 = 10
    // still clicks and 11 does not, while 8 up and 8 down make 16 and cancel although the finger
    // is back at its start. In a vertical view, sideways movement does not count.
    const Case cases[] = {
        {"tap", "", {}, 1},
        {"5 units", "", {{0, -5}}, 1},
        {"10 units in two steps", "", {{0, -6}, {0, -4}}, 1},
        {"11 units", "", {{0, -11}}, 0},
        {"back and forth", "", {{0, -8}, {0, 8}}, 0},
        {"sideways in a vertical view", "", {{25, 0}, {-10, 0}}, 1},
        {"sideways in a both-ways view", "scroll=\"both\"", {{20, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_root.removeAllChildren();
        ScrollView* view = load(c.scroll, 0, "<Button name=\"ok\" width=\"60\" height=\"30\" x=\"20\"/>");
        Clicks clicks;
        view->setButtonDelegate(&clicks, true);
        Widget* ok = view->findChild("ok");
        ASSERT_NE(ok, nullptr);
        // The middle of the button in root coordinates: the view's origin of 10, the button's
        // place in the content, and half of 60 × 30. The place is read back because the layout may
        // move the button.
        const ofPoint start(10.0f + ok->getPosition().x + 30.0f, 10.0f + ok->getPosition().y + 15.0f);
        ASSERT_TRUE(m_root.touchDown(start));
        // The button took the touch, so the view waits to see whether it becomes a drag. With no
        // child under the finger it drags at once, as in the fling test.
        EXPECT_TRUE(view->isPending());
        ofPoint p = start;
        for (const Step& s : c.moves) {
            frame();
            p = ofPoint(p.x + s.dx, p.y + s.dy);
            m_root.touchMoved(p);
        }
        m_root.touchUp(p);
        EXPECT_EQ(clicks.count, c.clicks);
        EXPECT_FALSE(view->isDragging());
    }
}

TEST_F(ScrollViewTest, TouchStopsAVerticalGlideButNotAHorizontalOne)
{
    ScrollView* vertical = load("");
    vertical->setVelocity(0.0f, -300.0f);
    frame();
    m_root.touchDown({60, 60});
    EXPECT_EQ(vertical->getVelocity().y, 0.0f);
    m_root.touchUp({60, 60});

    m_root.removeAllChildren();
    ScrollView* horizontal = load("scroll=\"horizontal\"");
    horizontal->setVelocity(-300.0f, 0.0f);
    frame();
    // Taken after a frame, so it is the speed of a glide already under way; the touch must leave
    // exactly this value.
    const float before = horizontal->getVelocity().x;
    m_root.touchDown({60, 60});
    EXPECT_EQ(horizontal->getVelocity().x, before);
    m_root.touchUp({60, 60});
    frame();
    EXPECT_LT(contentX(horizontal), -4.0f) << "it glides on";
}

// Regression: a cancelled touch left the view dragging, so content pulled past its start
// never sprang back until the next touch.
TEST_F(ScrollViewTest, CancelledTouchLetsTheContentSpringBack)
{
    ScrollView* view = load("", 0, "<Button name=\"ok\" width=\"60\" height=\"30\"/>");
    Clicks clicks;
    view->setButtonDelegate(&clicks, true);
    // The button covers (10, 10) to (70, 40) in the root, so this touch lands on it.
    ASSERT_TRUE(m_root.touchDown({30, 25}));
    EXPECT_TRUE(view->isPending());
    // 40 units are well over the 10 that a press survives, so the view takes over and the content
    // follows.
    m_root.touchMoved({30, 65});
    EXPECT_EQ(contentY(view), 40.0f);
    // The cancel has to end both the pending and the dragging state, because the content springs
    // back only once the view no longer holds a touch.
    m_root.touchCancelled({30, 65});
    EXPECT_FALSE(view->isDragging());
    EXPECT_FALSE(view->isPending());
    settle(view);
    EXPECT_NEAR(contentY(view), 0.0f, 0.01f);
    EXPECT_EQ(clicks.count, 0);
    EXPECT_FALSE(dynamic_cast<ZButton*>(view->findChild("ok"))->isPressed());
}

TEST_F(ScrollViewTest, TouchOutsideTheViewChangesNothing)
{
    ScrollView* view = load("");
    view->setVelocity(0.0f, -300.0f);
    // The view's left edge is x = 10, and a touch must lie strictly inside. A touch that misses
    // must not stop the glide either, hence the speed check below.
    EXPECT_FALSE(view->touchDown({10, 60})) << "on the edge is outside";
    EXPECT_FALSE(view->touchDown({5, 60}));
    EXPECT_EQ(view->getVelocity().y, -300.0f);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, ForceBorderRefusesStepsOutOfTheRange)
{
    ScrollView* view = load("force_border=\"true\"", 10); // range −200 .. 0
    m_root.touchDown({60, 60});
    // A refused step leaves the drag's reference where it was, so the target stays finger y − 60
    // throughout: 70 gives 10, 50 gives −10, 60 gives 0, −140 gives −200, and −139 gives −199.
    // Only targets strictly between −200 and 0 are taken.
    m_root.touchMoved({60, 70});
    EXPECT_EQ(contentY(view), 0.0f) << "past the start";
    m_root.touchMoved({60, 50});
    EXPECT_EQ(contentY(view), -10.0f);
    m_root.touchMoved({60, 60});
    EXPECT_EQ(contentY(view), -10.0f) << "exactly 0 is refused too";
    m_root.touchMoved({60, -140});
    EXPECT_EQ(contentY(view), -10.0f) << "the far end exactly is refused";
    m_root.touchMoved({60, -139});
    EXPECT_EQ(contentY(view), -199.0f);
    m_root.touchMoved({60, -160});
    EXPECT_EQ(contentY(view), -199.0f) << "past the far end";
    m_root.touchUp({60, -160});

    m_root.removeAllChildren();
    // A new view without force_border, given the same first move.
    view = load("", 10);
    m_root.touchDown({60, 60});
    m_root.touchMoved({60, 70});
    EXPECT_EQ(contentY(view), 10.0f) << "without the flag the content follows";
    m_root.touchUp({60, 70});
}

TEST_F(ScrollViewTest, WheelGlidesByItsDeltaWithinTheRange)
{
    ScrollView* view = load("", 10);
    // The wheel event carries no position, so the pointer is taken from the widget services.
    m_services.lastTouchPoint = ofPoint(60, 60);
    // A negative delta scrolls towards the start. The view is already there, so it takes the event
    // but gains no speed.
    EXPECT_TRUE(m_root.scrollWheel(-3.0f));
    EXPECT_EQ(view->getVelocity().y, 0.0f) << "at the start, towards the start";
    EXPECT_TRUE(m_root.scrollWheel(30.0f));
    // Starting at kFriction × delta makes the glide −v/k long, which is minus the delta: a wheel
    // step of 30 ends at −30.
    EXPECT_EQ(view->getVelocity().y, ScrollView::kFriction * 30.0f);
    EXPECT_EQ(view->getVerticalSliderTimer(), ZTime::fromSeconds(0.5));
    settle(view);
    EXPECT_NEAR(contentY(view), -30.0f, 0.3f);

    // settle can leave a speed of up to 1, which would spoil the check for exactly 0 below.
    view->setVelocity(0.0f, 0.0f);
    view->getContent()->setPosition(0.0f, -200.0f);
    EXPECT_TRUE(m_root.scrollWheel(5.0f));
    EXPECT_EQ(view->getVelocity().y, 0.0f) << "at the end, towards the end";

    m_services.lastTouchPoint = ofPoint(120, 60);
    EXPECT_FALSE(m_root.scrollWheel(-5.0f)) << "the pointer is beside the view";
    EXPECT_EQ(view->getVelocity().y, 0.0f);
}

TEST_F(ScrollViewTest, HorizontalWheel)
{
    ScrollView* view = load("scroll=\"horizontal\"", 10);
    m_services.lastTouchPoint = ofPoint(60, 60);
    // Given to the view directly, with the horizontal delta in x. The ten boxes are 1000 wide, so
    // −50 is well inside the range.
    EXPECT_TRUE(view->scrollWheel(ofPoint(50.0f, 0.0f, 0.0f)));
    settle(view);
    EXPECT_NEAR(contentX(view), -50.0f, 0.3f);
}

TEST_F(ScrollViewTest, ScrollRequestGlidesToTheItem)
{
    // Queued before the view exists: loading and showing the view is what consumes it.
    m_app.getMessageQueue().addMessage(ScrollView::kScrollQueue, R"({"scrollID":"","itemID":"item7"})");
    ScrollView* view = load("y_offset=\"20\"", 20);
    EXPECT_FALSE(m_app.getMessageQueue().hasMessages(ScrollView::kScrollQueue));
    settle(view);
    // item7 lies at 20 + 7 × 30 = 230 and comes to rest 20 below the view's top, so the leading
    // offset stays visible above it. The content ends near −210.
    EXPECT_NEAR(view->findChild("item7")->getPosition().y + contentY(view), 20.0f, 0.3f);
}

TEST_F(ScrollViewTest, ScrollRequestsThatDoNotApplyAreDropped)
{
    // In turn: another view's name, an item that does not exist, an object without the fields, and
    // text that does not parse.
    const char* const messages[] = {
        R"({"scrollID":"other","itemID":"item7"})",
        R"({"scrollID":"list","itemID":"nobody"})",
        "{}",
        "not json",
    };
    for (const char* message : messages) {
        SCOPED_TRACE(message);
        // The old tree goes before the message is queued, so the view loaded next is the one that
        // consumes it.
        m_root.removeAllChildren();
        m_app.getMessageQueue().addMessage(ScrollView::kScrollQueue, message);
        ScrollView* view = load("", 20);
        EXPECT_FALSE(m_app.getMessageQueue().hasMessages(ScrollView::kScrollQueue)) << "consumed all the same";
        EXPECT_EQ(view->getVelocity().y, 0.0f);
    }
    m_root.removeAllChildren();
    // The counterpart of the cases above: with a matching name and an existing item the same path
    // does start a glide.
    m_app.getMessageQueue().addMessage(ScrollView::kScrollQueue, R"({"scrollID":"list","itemID":"item3"})");
    ScrollView* named = load("", 20);
    EXPECT_NE(named->getVelocity().y, 0.0f) << "its own name";
}

TEST_F(ScrollViewTest, ScrollToStartBouncesOnce)
{
    ScrollView* view = load("", 20);
    view->getContent()->setPosition(0.0f, -150.0f);
    view->scrollToStart();
    // The jump to the start is immediate. What follows is a bounce, which carries the content past
    // 0 and lets it spring back within the 300 frames.
    EXPECT_EQ(contentY(view), 0.0f);
    float highest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        frame();
        highest = std::max(highest, contentY(view));
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_NEAR(contentY(view), 0.0f, 0.01f);
}

TEST_F(ScrollViewTest, ScrollToChildIgnoresStrangersAndDrags)
{
    ScrollView* view = load("", 20);
    Widget stranger("stranger");
    view->scrollToChild(&stranger);
    view->scrollToChild(nullptr);
    EXPECT_EQ(view->getVelocity().y, 0.0f);
    // The finger lands on a plain box, so the view is dragging, and a request must not fight the
    // finger. The same call after the release works.
    m_root.touchDown({60, 60});
    view->scrollToChild(view->findChild("item5"));
    EXPECT_EQ(view->getVelocity().y, 0.0f);
    m_root.touchUp({60, 60});
    view->scrollToChild(view->findChild("item5"));
    // item5 starts at 5 × 30 = 150, so this speed glides the content 150 units, the same rule as
    // for the wheel.
    EXPECT_EQ(view->getVelocity().y, 150.0f * ScrollView::kFriction);
}

// ---- drawn

class ScrollViewDraw : public ScrollViewTest {
protected:
    void SetUp() override
    {
        // The base setup comes first, since it registers the types and sizes the root that
        // loadRects reads into.
        ScrollViewTest::SetUp();
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        ofEnableAlphaBlending();
    }
    // Rects of 100 × 40 alternating red and green, in a view at (10, 10) of 100 × 100.
    ScrollView* loadRects(const std::string& attributes)
    {
        // The colour strings put alpha first: FFFF0000 is opaque red and reads back as 0xFF0000.
        // Six rects make 240 units of content.
        std::string children;
        for (int i = 0; i < 6; ++i)
            children += std::string("<RectWidget width=\"100\" height=\"40\" color=\"") +
                        (i % 2 == 0 ? "FFFF0000" : "FF00FF00") + "\"/>";
        return load(attributes, 0, children);
    }
    std::uint32_t rgb(int x, int y)
    {
        glFinish();
        // The pixel is 0xRRGGBBAA. The shift drops alpha, leaving red in bits 16 to 23.
        return m_window->readPixels().at(x, y) >> 8;
    }
    void draw()
    {
        // freshFrame turns blending off, so it has to be enabled again afterwards, or faded
        // sliders, arrows and children would come out at full strength.
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(0xffffffffu);
        m_root.draw();
    }
    host::HostWindow* m_window = nullptr;
};

TEST_F(ScrollViewDraw, ClippedViewDrawsChildrenWholeAndCutsAtItsEdge)
{
    ScrollView* view = loadRects("clip=\"1\"");
    // In the view: red −30..10, green 10..50, red 50..90, green 90..130.
    view->getContent()->setPosition(0.0f, -30.0f);
    draw();
    // Window y is view y + 10. Row 12 is 2 in the view, where red reaches to 10, and row 108 is
    // 98, inside the green that is cut at 100.
    EXPECT_EQ(rgb(50, 12), 0xFF0000u) << "the first child, cut at the top";
    EXPECT_EQ(rgb(50, 8), 0x000000u) << "nothing above the view";
    EXPECT_EQ(rgb(50, 35), 0x00FF00u);
    EXPECT_EQ(rgb(50, 75), 0xFF0000u);
    EXPECT_EQ(rgb(50, 108), 0x00FF00u) << "the fourth child, cut at the bottom";
    EXPECT_EQ(rgb(50, 115), 0x000000u) << "nothing below the view";
    EXPECT_EQ(rgb(5, 50), 0x000000u) << "nothing beside it";
}

TEST_F(ScrollViewDraw, UnclippedViewSquashesAndFadesCutChildren)
{
    ScrollView* view = loadRects("");
    view->getContent()->setPosition(0.0f, -30.0f);
    draw();
    // The first child is squashed into the 10 units left of it at a quarter alpha.
    const std::uint32_t top = rgb(50, 15);
    // 10 of the child's 40 units are in the view, so its alpha is 10 / 40, and 255 / 4 is about 63
    // over black.
    EXPECT_NEAR(static_cast<int>(top >> 16), 63, 3);
    EXPECT_EQ(top & 0xFFFFu, 0u);
    EXPECT_EQ(rgb(50, 8), 0x000000u);
    EXPECT_EQ(rgb(50, 35), 0x00FF00u) << "whole children in place";
    EXPECT_EQ(rgb(50, 75), 0xFF0000u);
    // The fourth keeps its top and is squashed into the last 10 units the same way.
    const std::uint32_t bottom = rgb(50, 105);
    // The same quarter in the green channel; the mask below checks that red and blue stay 0.
    EXPECT_NEAR(static_cast<int>((bottom >> 8) & 0xFF), 63, 3);
    EXPECT_EQ(bottom & 0xFF00FFu, 0u);
    EXPECT_EQ(rgb(50, 112), 0x000000u);
}

// Regression: the last child kept from an earlier frame was read after it had been
// destroyed, when no child visible by condition was left.
TEST_F(ScrollViewDraw, LastChildKeptAcrossFramesIsForgottenOnceRemoved)
{
    ScrollView* view = loadRects("clip=\"1\"");
    // This draw makes the view remember its last child, which the loop below then destroys.
    draw();
    Widget* content = view->getContent();
    while (content->getChildren().size() > 1)
        content->removeChild(content->getChildren().back());
    // The one child left is hidden by condition, so the next draw finds no replacement and has to
    // drop the remembered pointer.
    content->getChildren().front()->setConditionVisible(false);
    draw();
    EXPECT_TRUE(view->isEndReached()) << "no last child: the end counts as reached";
}

TEST_F(ScrollViewDraw, EndReachedAtTheLastChild)
{
    ScrollView* view = loadRects("clip=\"1\"");
    draw();
    EXPECT_FALSE(view->isEndReached());
    // 100 − 240 = −140 brings the last rect's lower edge to the view's. The state is checked after
    // another draw, as drawing is what finds the last child.
    view->getContent()->setPosition(0.0f, -140.0f);
    draw();
    EXPECT_TRUE(view->isEndReached());
}

// Hands out a manager it does not own; the pointer is null until the fixture sets it.
class Pictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

// A slider picture of 10 × 20 in white and a down arrow of 20 × 10 in red.
class ScrollViewSlider : public ScrollViewDraw {
protected:
    void SetUp() override
    {
        // The window and its GL context have to exist before any picture is loaded as a texture.
        ScrollViewDraw::SetUp();
        // The manager looks for pictures under resolution/<directory name> in its resource folder,
        // so the files must lie exactly there.
        const auto set = m_dir.path() / "resolution" / "set";
        rendertest::writePng(set / "slider.png", rendertest::solid(10, 20, 0xffffffffu));
        rendertest::writePng(set / "down.png", rendertest::solid(20, 10, 0xff0000ffu));
        m_images = std::make_unique<ImageManager>(nullptr, false);
        m_images->setResourceFolder(m_dir.str() + "/");
        m_images->setDirectory({"set", 1.0f}, 0);
        m_pictures.manager = m_images.get();
        setPictureServices(&m_pictures);
    }
    void TearDown() override
    {
        // The order matters. The widgets let go of their pictures while the manager still exists,
        // then the global service is cleared, and only then is the manager destroyed. The root
        // belongs to the base fixture and would otherwise outlive m_images.
        m_root.removeAllChildren();
        setPictureServices(nullptr);
        m_images.reset();
        ScrollViewDraw::TearDown();
    }
    ScrollView* loadWithSlider(const std::string& mode, int items = 10)
    {
        // Both arrows name the same file, which PicturesAreHeldOnlyWhileShown counts on. The
        // slider is 10 wide at x 85 in the view, window columns 95 to 104, so tests sample column
        // 100.
        return load("slider=\"/slider.png\" sliderx=\"85\" arrow_image_down=\"/down.png\" arrow_image_up=\"/down.png\" "
                    "slider_mode=\"" +
                        mode + "\"",
                    items);
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<ImageManager> m_images;
    Pictures m_pictures;
};

TEST_F(ScrollViewSlider, AutoSliderFollowsTheDragAndFadesOutAfterIt)
{
    ScrollView* view = loadWithSlider("auto");
    draw();
    EXPECT_EQ(rgb(100, 15), 0x000000u) << "no slider before scrolling";

    m_root.touchDown({60, 90});
    frame();
    m_root.touchMoved({60, 40});
    frame();
    // The finger leaves the window at y −10, but the drag goes on: 50 + 50 units bring the content
    // to −100.
    m_root.touchMoved({60, 40 - 50});
    frame();
    EXPECT_EQ(contentY(view), -100.0f);
    // Track 100 − 20 over the range 300 − 100.
    EXPECT_EQ(view->getSliderPosition().y, 40.0f);
    EXPECT_EQ(view->getVerticalSliderTimer(), ZTime::fromSeconds(0.5)) << "held while dragging";
    draw();
    // The slider is 20 high at 40 in the view, so it covers window rows 50 to 69: row 60 is white
    // and row 45 still black.
    EXPECT_EQ(rgb(100, 60), 0xFFFFFFu);
    EXPECT_EQ(rgb(100, 45), 0x000000u);

    m_root.touchUp({60, -10});
    // 15 frames are 255 ms, about half of the 0.5 s timer, so the white slider should show as a
    // middle grey over black.
    frame(15);
    draw();
    // The fling goes on; the slider follows it while it fades.
    const int sliderY = 10 + static_cast<int>(view->getSliderPosition().y) + 10;
    EXPECT_GT(sliderY, 60);
    const int half = static_cast<int>(rgb(100, sliderY) & 0xFF);
    EXPECT_GT(half, 80);
    EXPECT_LT(half, 180);
    // 35 frames since the release make 595 ms, more than the timer holds, so it must stand at
    // exactly zero.
    frame(20);
    EXPECT_EQ(view->getVerticalSliderTimer(), ZTime::zero);
    draw();
    EXPECT_EQ(rgb(100, sliderY) & 0xFF, 0u) << "faded out";
}

TEST_F(ScrollViewSlider, SliderModesAlwaysAndNone)
{
    loadWithSlider("always");
    draw();
    // With the content at its start the slider covers window rows 10 to 29, so row 15 hits it.
    EXPECT_EQ(rgb(100, 15), 0xFFFFFFu) << "full alpha without any drag";
    m_root.removeAllChildren();
    ScrollView* none = loadWithSlider("none");
    none->setVelocity(0.0f, 0.0f);
    draw();
    EXPECT_EQ(rgb(100, 15), 0x000000u);
    m_root.removeAllChildren();
    // Two boxes are 60 high in a view of 100. Even "always" draws nothing without a range to
    // scroll.
    loadWithSlider("always", 2);
    draw();
    EXPECT_EQ(rgb(100, 15), 0x000000u) << "no slider when everything fits";
}

TEST_F(ScrollViewSlider, ArrowBlinksUntilThePlayerScrolls)
{
    ScrollView* view = loadWithSlider("none");
    draw();
    EXPECT_EQ(rgb(60, 100), 0xFF0000u) << "bright at phase 0, at the bottom middle";
    frame(19); // 0.323 s: cos(1.6) is about 0
    EXPECT_GT(view->getArrowBlinkTimer(), ZTime::fromSeconds(0.3));
    draw();
    // Red channel only; it must be clearly below the 255 seen at phase 0.
    EXPECT_LT(rgb(60, 100) >> 16, 140u);

    m_root.touchDown({60, 50});
    // 5 units are enough here, because no child holds the touch and the view drags from the start.
    m_root.touchMoved({60, 45});
    m_root.touchUp({60, 45});
    EXPECT_TRUE(view->isUserScrolled());
    draw();
    EXPECT_EQ(rgb(60, 100), 0x000000u);
    m_root.onHide();
    m_root.onShow();
    EXPECT_FALSE(view->isUserScrolled()) << "shown again after every show";
}

TEST_F(ScrollViewSlider, PicturesAreHeldOnlyWhileShown)
{
    // Counts the users of a picture by its full path. An entry that is no longer there counts as
    // 0, so the check holds whether or not the manager keeps unused entries.
    const auto references = [this](const std::string& name) -> std::uint64_t {
        auto entry = m_images->findEntry(m_dir.str() + "/resolution/set/" + name);
        return entry ? entry->references : 0;
    };
    ScrollView* view = loadWithSlider("always");
    EXPECT_EQ(references("slider.png"), 1u);
    EXPECT_EQ(references("down.png"), 2u) << "the up arrow names the same picture here";
    // Deactivated before hidden, the reverse of what load does.
    m_root.onDeactivate();
    m_root.onHide();
    EXPECT_EQ(references("slider.png"), 0u);
    EXPECT_EQ(references("down.png"), 0u);
    EXPECT_EQ(view->getScrollFraction(), 0.0f) << "no slider picture once hidden";
    // Drawing after the pictures are released has to work and leave the slider's place black.
    draw();
    EXPECT_EQ(rgb(100, 15), 0x000000u);
}

} // namespace
