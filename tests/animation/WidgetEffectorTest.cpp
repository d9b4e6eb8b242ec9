/*
 * Tests the effectors that animate a widget's position, size, scale, alpha and visibility over
 * time. An effector is built from XML or in code, given a target, and stepped by run or update,
 * and the target's state is then compared with hand-computed values. Time adds up over the steps,
 * so the order of the calls in a test matters. The later tests cover lifetime: effectors do not
 * own their target, and they must notice when it is destroyed, stop, and leave group and delegate
 * in a proper state.
 */
#include "AnimationTestSupport.h"

#include "animation/EffectorDelegate.h"
#include "animation/EffectorGroup.h"
#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/EffectorWidgetOscillators.h"
#include "animation/EffectorWidgetPopup.h"
#include "animation/EffectorWidgetScale.h"

#include <cmath>

namespace {

struct MoveCase {
    const char* label;
    const char* xml;
    ofPoint start;  // the target's position before the first update
    ofPoint atHalf; // after 0.5 s of 1 s
    ofPoint atEnd;
};

TEST(WidgetEffectors, MoveModes)
{
    // A coordinate missing from the XML counts as 0, which is why "t" ends at y 0. In "fto" the
    // end is added to the start: 10 + 5 = 15. The one-axis modes leave the other coordinate as the
    // target has it, and "fy" moves from 0 back to the target's own 80.
    const MoveCase cases[] = {
        {"ft: both given",
         R"(<EfxMove duration="1" from_x="0" from_y="0" to_x="100" to_y="50"/>)",
         {7, 7},
         {50, 25},
         {100, 50}},
        {"fto: end is an offset",
         R"(<EfxMove duration="1" mode="FTO" from_x="10" to_x="5" to_y="5"/>)",
         {0, 0},
         {12.5f, 2.5f},
         {15, 5}},
        {"t: start from the target", R"(<EfxMove duration="1" mode="t" to_x="100"/>)", {20, 30}, {60, 15}, {100, 0}},
        {"tx: along x only", R"(<EfxMove duration="1" mode="tx" to_x="100"/>)", {20, 30}, {60, 30}, {100, 30}},
        {"fy: along y only, end from the target",
         R"(<EfxMove duration="1" mode="fy" from_y="0"/>)",
         {40, 80},
         {40, 40},
         {40, 80}},
    };
    for (const MoveCase& c : cases) {
        // A new target for each row, because several modes read its position as their start or
        // end.
        Widget target("t");
        target.setPosition(c.start);
        auto move = actionFrom(c.xml, nullptr, &target);
        ASSERT_TRUE(move) << c.label;
        run(*move, 0.5);
        EXPECT_NEAR(target.getPosition().x, c.atHalf.x, 1e-3f) << c.label;
        EXPECT_NEAR(target.getPosition().y, c.atHalf.y, 1e-3f) << c.label;
        run(*move, 0.5);
        EXPECT_TRUE(move->isFinished()) << c.label;
        EXPECT_NEAR(target.getPosition().x, c.atEnd.x, 1e-3f) << c.label;
        EXPECT_NEAR(target.getPosition().y, c.atEnd.y, 1e-3f) << c.label;
    }
}

TEST(WidgetEffectors, MoveWithoutDurationJumpsAfterItsDelayAndResolvesAgainAfterReset)
{
    Widget target("t");
    target.setPosition(ofPoint(5, 5));
    auto move = actionFrom(R"(<EfxMove delay="1" mode="t" to_x="50" to_y="60"/>)", nullptr, &target);
    ASSERT_TRUE(move);
    // Without a duration attribute the move takes no time of its own, so it is over as soon as the
    // delay of 1 s has passed. Until then the target keeps its place.
    EXPECT_EQ(move->getDuration(), ZTime::zero);
    run(*move, 0.5);
    EXPECT_EQ(target.getPosition(), ofPoint(5, 5));
    run(*move, 0.5);
    EXPECT_EQ(target.getPosition(), ofPoint(50, 60));
    EXPECT_TRUE(move->isFinished());
}

TEST(WidgetEffectors, MoveUpStartsBelowTheScreenInTheParentsCoordinates)
{
    FixedScreen screen;
    SmallTree tree;
    // Places a 100 below the top of the screen, so parent and screen coordinates differ and a
    // mix-up would show.
    tree.a->setRect(ofRectangle(0, 100, 320, 200));
    tree.inner->setRect(ofRectangle(10, 20, 50, 50));
    auto move = actionFrom(R"(<move_up duration="1" path="a/inner"/>)", &tree.root);
    ASSERT_TRUE(move);
    ASSERT_EQ(move->getTarget(), tree.inner);
    // A step of zero applies the start position. It is -100 plus the screen height of 480, so 380
    // in a's coordinates.
    run(*move, 0.0);
    // the screen's top edge lies at -100 in a's coordinates; one screen height below it
    EXPECT_NEAR(tree.inner->getPosition().y, 380.0f, 1e-3f);
    run(*move, 1.0);
    // The move ends where the widget was laid out, with no end position in the XML.
    EXPECT_EQ(tree.inner->getPosition(), ofPoint(10, 20));
}

TEST(WidgetEffectors, AlphaFadesAndEndsOnItsValue)
{
    Widget target("t");
    auto fade = actionFrom(R"(<EfxAlpha duration="1" from="0" to="1"/>)", nullptr, &target);
    ASSERT_TRUE(fade);
    run(*fade, 0.5);
    // Alpha passes through whole steps of 1/255: half of 255 is 127.5, which becomes 127.
    EXPECT_NEAR(target.getAlpha(), 127.0f / 255.0f, 1e-4f);
    run(*fade, 0.5);
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);

    // without from and to the alpha stays at 1 for the whole run
    target.setAlpha(0.2f);
    auto still = actionFrom(R"(<EfxAlpha duration="1"/>)", nullptr, &target);
    run(*still, 0.3);
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);
}

TEST(WidgetEffectors, AlphaAmpDipsInTheMiddle)
{
    Widget target("t");
    auto dip = actionFrom(R"(<EfxAlphaAmp duration="1" from="1" to="0.6" amp="0.5"/>)", nullptr, &target);
    ASSERT_TRUE(dip);
    run(*dip, 0.0);
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);
    run(*dip, 0.5);
    // A straight fade from 1 to 0.6 would be at 0.8 here; the dip takes it to 0.5. The tolerance
    // is a little more than one alpha step of 1/255.
    EXPECT_NEAR(target.getAlpha(), 0.5f, 0.005f);
    run(*dip, 0.5);
    EXPECT_NEAR(target.getAlpha(), 0.6f, 0.005f);
}

TEST(WidgetEffectors, ScaleResizesAboutTheCentre)
{
    Widget target("t");
    target.setRect(ofRectangle(0, 0, 100, 40));
    auto scale = actionFrom(R"(<EfxScale duration="1" from="0.5" to="1"/>)", nullptr, &target);
    ASSERT_TRUE(scale);
    run(*scale, 0.0);
    // Half of 100 by 40 is 50 by 20, and keeping the centre at (50, 20) moves the corner to (25,
    // 10).
    EXPECT_EQ(target.getRect(), ofRectangle(25, 10, 50, 20));
    run(*scale, 1.0);
    EXPECT_EQ(target.getRect(), ofRectangle(0, 0, 100, 40));
    // The effector changes the rectangle and not the widget's scale factor, which stays at 1.
    EXPECT_EQ(target.getScale(), ofPoint(1, 1, 0));
}

TEST(WidgetEffectors, ScaleAmpIsClampedToOne)
{
    Widget target("t");
    auto pulse = actionFrom(R"(<EfxScaleAmp duration="1" amp="-0.2"/>)", nullptr, &target);
    ASSERT_TRUE(pulse);
    // Samples each quarter of the run, where a negative amp might pull the scale below 1.
    for (int i = 0; i < 4; ++i) {
        run(*pulse, 0.25);
        EXPECT_FLOAT_EQ(target.getScale().x, 1.0f);
    }
    EXPECT_TRUE(pulse->isFinished());
}

TEST(WidgetEffectors, MoveSinOscillatesWithAPeriodOfTwoSeconds)
{
    Widget target("t");
    target.setPosition(ofPoint(100, 50));
    auto swing = actionFrom(R"(<EfxMoveSin speed_x="1" amp_x="10"/>)", nullptr, &target);
    ASSERT_TRUE(swing);
    // The offset is 10 * sin(pi * t): +10 at 0.5 s, -10 at 1.5 s and 0 at 2 s, added to the
    // starting x of 100.
    run(*swing, 0.5);
    EXPECT_NEAR(target.getPosition().x, 110.0f, 1e-3f);
    run(*swing, 1.0);
    EXPECT_NEAR(target.getPosition().x, 90.0f, 1e-3f);
    run(*swing, 0.5);
    EXPECT_NEAR(target.getPosition().x, 100.0f, 1e-3f);
    run(*swing, 100.0);
    // No duration was given, so the swing goes on without end.
    EXPECT_FALSE(swing->isFinished());
}

TEST(WidgetEffectors, VisibleActsOnceAfterItsDelay)
{
    Widget target("t");
    auto hide = actionFrom(R"(<EfxVisible visible="0" delay="1" duration="5"/>)", nullptr, &target);
    ASSERT_TRUE(hide);
    // The duration of 5 s plays no part: the widget is hidden and the effector finished once the
    // delay is over.
    run(*hide, 0.9);
    EXPECT_TRUE(target.isVisible());
    run(*hide, 0.1);
    EXPECT_FALSE(target.isVisible());
    EXPECT_TRUE(hide->isFinished());
}

TEST(WidgetEffectors, SplineMoveWithBounceFinishesAtProgressOneTenth)
{
    Widget target("t");
    EffectorWidgetSplineMove spline;
    spline.getPoints() = {{0, 0}, {100, 0}};
    spline.setDuration(ZTime::fromSeconds(1.0));
    spline.setEasing(&Easing::bounce);
    spline.setTarget(&target);
    // With the bounce easing the move counts as finished at 0.1 s of its 1 s. The step before, at
    // 0.05 s, shows that it does not finish at once.
    run(spline, 0.05);
    EXPECT_FALSE(spline.isFinished());
    run(spline, 0.05);
    EXPECT_TRUE(spline.isFinished());
}

TEST(WidgetEffectors, PopupFadesInWhileGrowing)
{
    Widget target("t");
    EffectorWidgetPopup popup;
    popup.setDuration(ZTime::fromSeconds(0.3));
    popup.setDelay(ZTime::fromSeconds(1.0)); // not passed to the parts
    popup.setTarget(&target);
    // The fade and the growth start at time 0 despite the delay of 1 s. Halfway through the 0.3 s
    // the alpha is 0.5 and the scale 0.75, midway between 0.5 and 1.
    run(popup, 0.0);
    EXPECT_FLOAT_EQ(target.getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(target.getScale().x, 0.5f);
    run(popup, 0.15);
    EXPECT_NEAR(target.getAlpha(), 0.5f, 0.005f);
    EXPECT_NEAR(target.getScale().y, 0.75f, 1e-4f);
    run(popup, 0.15);
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(target.getScale().x, 1.0f);
    EXPECT_TRUE(popup.isFinished());
}

TEST(WidgetEffectors, PopupReversedBeforeItsTargetFadesOut)
{
    Widget target("t");
    EffectorWidgetPopup popup;
    // Called before duration and target are set, and it must still hold once they are: alpha then
    // runs from 1 to 0 and scale from 1 to 0.5.
    popup.reverse();
    popup.setDuration(ZTime::fromSeconds(1.0));
    popup.setTarget(&target);
    run(popup, 0.0);
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(target.getScale().x, 1.0f);
    run(popup, 1.0);
    EXPECT_FLOAT_EQ(target.getAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(target.getScale().x, 0.5f);
}

// An effector whose target is destroyed stops and never writes to the freed widget.
TEST(WidgetEffectors, DestroyedTargetStopsTheEffector)
{
    auto* target = new Widget("t");
    EffectorGroup group;
    auto* move = EffectorWidgetMove::createMoveTo(target, ofPoint(100, 0), nullptr, 0.0f, 1.0f);
    // An endless swing beside the timed move: only the loss of the target can end it, so an empty
    // group proves that the loss was noticed.
    auto* swing = new EffectorWidgetMoveSin(target, ofPoint(1, 0), ofPoint(5, 0), ofPoint());
    group.add(move, true);
    group.add(swing, true);
    run(group, 0.25);
    EXPECT_EQ(group.size(), 2u);
    delete target;
    // Read before the next run, since that run takes both effectors out of the group.
    EXPECT_EQ(move->getTarget(), nullptr);
    run(group, 0.25);
    EXPECT_TRUE(group.isEmpty());
}

TEST(WidgetEffectors, TargetInATreeIsLostWhenTheTreeGoes)
{
    auto tree = std::make_unique<SmallTree>();
    auto fade = actionFrom(R"(<EfxAlpha duration="2" from="0" to="1" path="a/inner"/>)", &tree->root);
    ASSERT_TRUE(fade);
    run(*fade, 0.5);
    // A quarter of the way through 2 s, so the fade is clearly still running when its target goes.
    EXPECT_NEAR(tree->inner->getAlpha(), 0.25f, 0.005f);
    // the watcher is hidden and takes no space
    EXPECT_FALSE(tree->inner->fitToChildren(true));
    // Destroys the whole tree, so the target goes with its parents and not by a direct delete.
    tree.reset();
    run(*fade, 0.5);
    EXPECT_TRUE(fade->isFinished());
    EXPECT_EQ(fade->getTarget(), nullptr);
}

} // namespace

namespace {

TEST(WidgetEffectors, RectangleAndCodeBuiltMoves)
{
    Widget target("t");
    target.setPosition(ofPoint(10, 10));
    EffectorWidgetRectangle rect;
    rect.setFrom(ofRectangle(0, 0, 10, 10));
    rect.setTo(ofRectangle(100, 50, 30, 20));
    rect.setDuration(ZTime::fromSeconds(1.0));
    rect.setTarget(&target);
    rect.update(ZTime::fromSeconds(0.5));
    // Position and size are both interpolated: width 10 to 30 gives 20, and height 10 to 20 gives
    // 15.
    EXPECT_EQ(target.getRect(), ofRectangle(50, 25, 20, 15));
    // Reversed halfway, the effector needs only the 0.5 s already played to get back to its first
    // rectangle.
    rect.reverse();
    rect.update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(target.getRect(), ofRectangle(0, 0, 10, 10));
    EXPECT_TRUE(rect.isFinished());

    // The rectangle effector has left the target at (0, 0), which is the start this move reports.
    // Reordering the two parts would change the expected values.
    std::unique_ptr<EffectorWidgetMove> by(
        EffectorWidgetMove::createMoveBy(&target, ofPoint(10, 20), &Easing::sinDiminish, 0.5f, 1.0f));
    EXPECT_EQ(by->getFrom(), ofPoint(0, 0));
    EXPECT_EQ(by->getTo(), ofPoint(10, 20));
    EXPECT_EQ(by->getEasing(), &Easing::sinDiminish);
    // 1.5 s covers the delay and the duration together.
    run(*by, 1.5);
    EXPECT_EQ(target.getPosition(), ofPoint(10, 20));
}

TEST(WidgetEffectors, DelegateHearsAnXmlActionFinishOnce)
{
    struct Delegate : EffectorDelegate {
        void onEffectorFinished(Effector*) override { ++calls; }
        int calls = 0;
    } delegate;
    Widget target("t");
    auto fade = actionFrom(R"(<EfxAlpha duration="0.5"/>)", nullptr, &target);
    fade->setDelegate(&delegate);
    run(*fade, 0.25, 4);
    // Exactly one call is expected, which catches a missing notice as well as a repeated one.
    EXPECT_EQ(delegate.calls, 1);
}

} // namespace

namespace {

// A reference changes nothing on its widget, reads null once the widget is gone, and an
// effector whose target went does nothing.
TEST(WidgetRefLife, WatchesWithoutChildrenAndReadsNullAfterTheWidget)
{
    auto target = std::make_unique<Widget>("t");
    EffectorWidgetAlpha fade(target.get(), 0.0f, 1.0f, 0.0f, 1.0f);
    WidgetRef copy;
    copy = WidgetRef(target.get());
    // Two references watch the widget, yet its child list stays empty.
    EXPECT_TRUE(target->getChildren().empty());
    EXPECT_EQ(fade.getTarget(), target.get());
    EXPECT_EQ(copy.get(), target.get());
    target.reset();
    EXPECT_EQ(fade.getTarget(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_TRUE(copy.lost());
    fade.update(ZTime::fromSeconds(0.5));

    // a widget owning an object that refers to it goes in one go
    auto parent = std::make_unique<Widget>("p");
    // A child whose effector targets its own parent. When the parent is destroyed, the child and
    // its reference go during that same destruction, so the reference must let go of a widget that
    // is already on its way out.
    struct Holder : Widget {
        explicit Holder(Widget* target) : fade(target, 0.0f, 1.0f, 0.0f, 1.0f) { }
        EffectorWidgetAlpha fade;
    };
    parent->addOwnedChild(std::make_unique<Holder>(parent.get()));
    EXPECT_EQ(parent->getChildren().size(), 1u);
    parent.reset();
}

} // namespace
