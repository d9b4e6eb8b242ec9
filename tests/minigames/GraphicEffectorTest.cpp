/*
 * Checks how timed effects change a graphic node. Most tests hand an effector to a ProbeNode, or
 * drive a ProbeEffector without a node, advance the clock by hand and compare the results with
 * figures worked out beforehand. addEffector already steps the effector once, so start values can
 * be read before the first update. Later calls to updateEffectors advance the time, write the new
 * value and drop an effector that has reached its end. Where an exact end matters, the time steps
 * are picked so that their float sums land on it.
 */
#include "GraphicProbes.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/graphic/Effector.h"
#include "minigames/graphic/JellyEffector.h"
#include "minigames/graphic/MoveEffector.h"
#include "minigames/graphic/PressAgainstWallEffector.h"
#include "minigames/graphic/RotateEffector.h"
#include "minigames/graphic/ScaleEffector.h"
#include "minigames/graphic/ShakeEffector.h"
#include "minigames/graphic/modifiers/FullArc.h"
#include "minigames/graphic/modifiers/SinDiminish.h"
#include "minigames/graphic/modifiers/SinExpand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using graphictest::ProbeEffector;
using graphictest::ProbeNode;

TEST(GraphicEffector, MoveInQuarterSteps)
{
    struct Case {
        const char* what;
        // A maker instead of a ready modifier, because the effector takes ownership of the
        // unique_ptr it is given. A lambda without captures converts to this plain function
        // pointer. An empty pointer means that progress is used as it is.
        std::unique_ptr<graphic::modifiers::BaseModifier> (*curve)();
        float positions[4];
    } const cases[] = {
        {"linear", [] { return std::unique_ptr<graphic::modifiers::BaseModifier>(); }, {25, 50, 75, 100}},
        {"slow start",
         [] { return std::unique_ptr<graphic::modifiers::BaseModifier>(new graphic::modifiers::SinExpand); },
         {100 * (1 - std::cos(0.25f * 1.5707964f)), 100 * (1 - std::cos(0.5f * 1.5707964f)),
          100 * (1 - std::cos(0.75f * 1.5707964f)), 100}},
    };
    for (const Case& c : cases) {
        ProbeNode node;
        // The raw pointer is good only while the node keeps the effector. It is read after the
        // first three steps and not after the fourth, which deletes the effector.
        auto* move = static_cast<graphic::MoveEffector*>(node.addEffector(
            std::make_unique<graphic::MoveEffector>(0.0f, 1.0f, false, ofPoint(0, 0), ofPoint(100, 0), c.curve())));
        // No update has run yet: adding the effector has already written the start position.
        EXPECT_EQ(node.getPosition().x, 0.0f) << c.what;
        for (int i = 0; i < 3; ++i) {
            node.updateEffectors(0.25f);
            EXPECT_NEAR(node.getPosition().x, c.positions[i], 1e-4f) << c.what << " step " << i;
            EXPECT_TRUE(move->isActive()) << c.what;
        }
        // 0.25 is exact in binary, so four steps add up to exactly 1.0 and the end position can be
        // compared without a tolerance.
        node.updateEffectors(0.25f);
        EXPECT_EQ(node.getPosition().x, 100.0f) << c.what;
        EXPECT_EQ(node.effectorCount(), 0u) << c.what; // finished and deleted
    }
    // Guards the expected figures themselves: at half time the slow start gives 100 * (1 -
    // cos(pi/4)), about 29.29, where the linear move is already at 50.
    EXPECT_NEAR(cases[1].positions[1], 29.29f, 0.01f);
}

TEST(GraphicEffector, FinishesAtTheFourthQuarterWithItsFinishAction)
{
    ProbeEffector probe(0.0f, 1.0f, false);
    probe.step();
    for (int i = 0; i < 3; ++i) {
        probe.update(0.25f);
        EXPECT_EQ(probe.finishes, 0);
        EXPECT_FALSE(probe.isFinished());
    }
    // Reaching the end runs a last apply at time 1.0 and onFinish in the same update. onFinish
    // must not run again on later updates, or whatever hangs on it would happen twice.
    probe.update(0.25f);
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_TRUE(probe.isFinished());
    EXPECT_EQ(probe.applied.back(), 1.0f);
    probe.update(0.25f); // finished: nothing more
    EXPECT_EQ(probe.finishes, 1);
    EXPECT_TRUE(probe.isFinished());
}

TEST(GraphicEffector, WaitsForItsStartTimeAndStartsOnce)
{
    ProbeEffector probe(0.5f, 1.0f, false);
    probe.step();
    // Time 0.3 is before the start at 0.5, so neither onStart nor apply may run.
    probe.update(0.3f);
    EXPECT_EQ(probe.starts, 0);
    EXPECT_FALSE(probe.hasStarted());
    // 0.3 + 0.2 reaches 0.5: arriving exactly at the start time counts as started.
    probe.update(0.2f);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_TRUE(probe.hasStarted());
    probe.update(0.1f);
    EXPECT_EQ(probe.starts, 1);
    // One apply at 0.5 and one at 0.6. The waiting update and the first step left no entry.
    EXPECT_EQ(probe.applied.size(), 2u);
}

TEST(GraphicEffector, SpeedScalesTheClock)
{
    ProbeEffector probe(0.0f, 1.0f, false);
    // Speed multiplies each time step: 0.25 counts as 0.5, so two updates cover the length of 1.
    probe.setSpeed(2.0f);
    probe.update(0.25f);
    EXPECT_FALSE(probe.isFinished());
    probe.update(0.25f);
    EXPECT_TRUE(probe.isFinished());
}

TEST(GraphicEffector, LoopingNeverFinishesUntilItStopsLooping)
{
    ProbeEffector probe(0.5f, 1.0f, true);
    probe.update(0.25f);
    EXPECT_FALSE(probe.hasStarted());
    probe.update(0.25f);
    EXPECT_TRUE(probe.hasStarted());
    // Five more seconds, far past the end at 1.0. A looping effector must neither finish nor run
    // its finish action on the way.
    for (int i = 0; i < 10; ++i)
        probe.update(0.5f);
    EXPECT_FALSE(probe.isFinished());
    EXPECT_EQ(probe.finishes, 0);
    probe.setLoop(false);
    // With the loop switched off, even an update of zero seconds sees that the end has been
    // reached. The time then reads exactly 1.0, not the total that has gone by.
    probe.update(0.0f);
    EXPECT_TRUE(probe.isFinished());
    EXPECT_EQ(probe.getTime(), 1.0f);
}

TEST(GraphicEffector, WithoutLengthItFinishesAtOnceWithProgressOne)
{
    ProbeNode node;
    // Start and end are both 0, so there is no length to divide by. The step made on adding goes
    // straight to the end value, without a single update.
    node.addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 0.0f, false, 255.0f, 10.0f));
    EXPECT_EQ(node.getColor().a, 10.0f);
    node.addEffector(std::make_unique<graphic::MoveEffector>(0.0f, 0.0f, false, ofPoint(), ofPoint(9, 9)));
    EXPECT_EQ(node.getPosition(), ofPoint(9, 9));
    EXPECT_TRUE(node.effectorsFinished());
}

TEST(GraphicEffector, AlphaIsTruncated)
{
    ProbeNode node;
    node.addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 1.0f, false, 255.0f, 0.0f));
    EXPECT_EQ(node.getColor().a, 255.0f);
    // Halfway from 255 to 0 is 127.5. The fraction is cut off, not rounded, which gives 127.
    node.updateEffectors(0.5f);
    EXPECT_EQ(node.getColor().a, 127.0f);
    node.updateEffectors(0.5f);
    EXPECT_EQ(node.getColor().a, 0.0f);
}

TEST(GraphicEffector, ShakeReturnsTheOffsetToRest)
{
    struct Case {
        const char* what;
        float start, end;
    } const cases[] = {{"from 0", 0.0f, 0.6f}, {"late start", 0.2f, 0.6f}, {"ends at 0", 0.0f, 0.0f}};
    for (const Case& c : cases) {
        ProbeNode node;
        // The two updates of 0.3 add up to the end at 0.6. In the last case start and end are both
        // 0, so the shake is over as soon as it is added.
        node.addEffector(std::make_unique<graphic::ShakeEffector>(c.start, c.end, false, 4.0f, 30.0f, 3.0f, 20.0f));
        node.updateEffectors(0.3f);
        node.updateEffectors(0.3f);
        // An exact comparison: the end must set the offset to zero itself, since a sine stopped
        // midway would leave the node shifted for good.
        EXPECT_EQ(node.getOffset(), ofPoint(0, 0)) << c.what;
        EXPECT_EQ(node.effectorCount(), 0u) << c.what;
    }
    // On the way the offset moves.
    ProbeNode node;
    // Only the horizontal swing is set: at 0.5 the offset is 4 * sin(3 * 0.5) = 4 * sin(1.5),
    // about 3.99.
    node.addEffector(std::make_unique<graphic::ShakeEffector>(0.0f, 1.0f, false, 4.0f, 3.0f, 0.0f, 0.0f));
    node.updateEffectors(0.5f);
    EXPECT_NEAR(node.getOffset().x, 4.0f * std::sin(1.5f), 1e-5f);
}

TEST(GraphicEffector, WobbleTurnsAroundTheMidpoint)
{
    ProbeNode node;
    // Here the last two arguments are integers, and the effector turns the node instead of
    // shifting it. The angle is start + (end - start) * sin(3 * 2pi * p + pi/6), with 3 as the
    // number of waves. At p = 0 the sine is 1/2, which puts the node in the middle of the range,
    // at about 0.
    node.addEffector(std::make_unique<graphic::ShakeEffector>(0.0f, 1.0f, false, -0.0349f, 0.0349f, 0, 3));
    EXPECT_NEAR(node.getRotation(), -0.0349f + 0.0698f * 0.5f, 1e-6f); // sin(pi/6) = 1/2
    node.updateEffectors(1.0f);
    EXPECT_NEAR(node.getRotation(), -0.0349f + 0.0698f * std::sin(3 * 6.2831855f + 0.5235988f), 1e-6f);

    // Without length: progress 1, not a division by zero.
    ProbeNode still;
    // Start and end are both 0.4, and the update to 0.5 passes them. Progress 1 gives 0 + 1 *
    // sin(6pi + pi/6), about 0.5. The check against 0.4 below shows that the node really was
    // turned.
    still.addEffector(std::make_unique<graphic::ShakeEffector>(0.4f, 0.4f, false, 0.0f, 1.0f, 0, 3));
    still.updateEffectors(0.5f);
    EXPECT_NEAR(still.getRotation(), std::sin(3 * 6.2831855f + 0.5235988f), 1e-5f);
    EXPECT_GT(still.getRotation(), 0.4f);
}

TEST(GraphicEffector, JellySquashesAgainstItsSide)
{
    ProbeNode node(30, 40);
    node.setPosition(ofPoint(50, 50));
    // Side 3 is the lower edge: the pivot lies half the height, 20, below the centre at (50, 50),
    // and the direction points down. The 10 is the strength and the 2 the number of cycles.
    auto* jelly = static_cast<graphic::JellyEffector*>(
        node.addEffector(std::make_unique<graphic::JellyEffector>(0.0f, 0.4f, false, ofPoint(50, 50), 1, 10, 3, 2)));
    EXPECT_EQ(jelly->getPivot(), ofPoint(50, 70));
    EXPECT_EQ(jelly->getDirection(), ofPoint(0, 1));
    EXPECT_EQ(node.getPosition(), ofPoint(50, 50)); // p = 0: m = 0
    EXPECT_EQ(node.getScale(), ofPoint(1, 1));      // r = 1
    node.updateEffectors(0.05f);                    // p = 1/8: a quarter of the first cycle
    // The strength fades with progress: 0.875 * 10 * 0.5 = 4.375. The sine's argument is pi/2 +
    // 3pi/2, a full turn, so it is 0 and m = 4.375.
    const float a = (1 - 0.125f) * 10 * 0.5f;
    const float m = a + a * std::sin(2 * 6.2831855f * 0.125f + 4.712389f);
    EXPECT_NEAR(node.getPosition().y, 50 + m, 1e-4f);
    // The height shrinks to 2 * (20 - 4.375) / 40 = 0.78125. The lower edge therefore stays on the
    // pivot: 54.375 + 20 * 0.78125 = 70. The width grows by 0.3 of what the height loses, to about
    // 1.066.
    const float r = std::fabs(2 * (20 - m) / 40);
    EXPECT_NEAR(node.getScale().y, r, 1e-5f);
    EXPECT_NEAR(node.getScale().x, (1 - r) * 0.3f + 1, 1e-5f);
    // The final step leaves the last frame's values.
    const ofPoint last = node.getPosition();
    // Jumps past the end. The formula at p = 1 would put the node back at 50, so an unchanged
    // 54.375 shows that the final step writes nothing.
    node.updateEffectors(1.0f);
    EXPECT_EQ(node.getPosition(), last);

    // The odd size of 31 by 41 shows that halves are cut to whole numbers: 15 and 20, not 15.5 and
    // 20.5. The unknown side 7 gets a pivot of (0, 0) and the direction (-1, -1).
    struct SideCase {
        int side;
        ofPoint pivot, direction;
    } const sides[] = {{1, {35, 50}, {-1, 0}}, {2, {65, 50}, {1, 0}}, {4, {50, 30}, {0, -1}}, {7, {0, 0}, {-1, -1}}};
    for (const SideCase& s : sides) {
        ProbeNode other(31, 41);
        auto* e = static_cast<graphic::JellyEffector*>(other.addEffector(
            std::make_unique<graphic::JellyEffector>(0.0f, 1.0f, false, ofPoint(50, 50), 0, 10, s.side, 1)));
        EXPECT_EQ(e->getPivot(), s.pivot) << s.side;
        EXPECT_EQ(e->getDirection(), s.direction) << s.side;
    }
}

TEST(GraphicEffector, PressHoldsAtItsLimit)
{
    ProbeNode node(40, 40);
    node.setPosition(ofPoint(100, 100));
    // Side 2 presses to the right. The pivot distance is half the width times 0.75, so 15, and the
    // last argument, 0.5, is the smallest scale allowed.
    node.addEffector(std::make_unique<graphic::PressAgainstWallEffector>(0.0f, 1.0f, false, ofPoint(100, 100), 1.0f, 2,
                                                                         0, 0.75f, 0.5f));
    node.updateEffectors(0.25f);
    // s = 1 - 0.25; the pivot 15 to the right stays put.
    EXPECT_FLOAT_EQ(node.getScale().x, 0.75f);
    EXPECT_FLOAT_EQ(node.getPosition().x, 115.0f - 15.0f * 0.75f);
    // The time is now 0.55, which would give a scale of 0.45 without the limit. Once held, neither
    // scale nor position may drift in later updates.
    node.updateEffectors(0.3f); // past the limit: held at 0.5
    EXPECT_FLOAT_EQ(node.getScale().x, 0.5f);
    const ofPoint held = node.getPosition();
    node.updateEffectors(0.3f);
    EXPECT_FLOAT_EQ(node.getScale().x, 0.5f);
    EXPECT_EQ(node.getPosition(), held);

    // Released: from squashed back to whole; a side outside 1-4 changes nothing.
    ProbeNode released(40, 40);
    // The 1 after the side picks the release: the scale follows progress upwards, 0 at the start
    // and 0.5 halfway. The limit of 2 is out of reach.
    released.addEffector(
        std::make_unique<graphic::PressAgainstWallEffector>(0.0f, 1.0f, false, ofPoint(0, 0), 1.0f, 3, 1, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(released.getScale().y, 0.0f);
    released.updateEffectors(0.5f);
    EXPECT_FLOAT_EQ(released.getScale().y, 0.5f);
    ProbeNode sideless(40, 40);
    sideless.addEffector(
        std::make_unique<graphic::PressAgainstWallEffector>(0.0f, 1.0f, false, ofPoint(9, 9), 1.0f, 5, 0, 1.0f, 1.0f));
    sideless.updateEffectors(0.5f);
    EXPECT_EQ(sideless.getScale(), ofPoint(1, 1));
    // The effector was given (9, 9), yet the node stays at (0, 0): with an unknown side not even
    // the base position is written.
    EXPECT_EQ(sideless.getPosition(), ofPoint(0, 0));
}

TEST(GraphicEffector, ScaleAndRotate)
{
    struct Case {
        int axis;
        // Axis 0 scales x, 1 scales y and 2 both. Any other number, here 3, leaves the scale
        // alone.
        ofPoint scale;
    } const cases[] = {{0, {2, 1}}, {1, {1, 2}}, {2, {2, 2}}, {3, {1, 1}}};
    for (const Case& c : cases) {
        ProbeNode node;
        node.addEffector(std::make_unique<graphic::ScaleEffector>(0.0f, 1.0f, false, 1.0f, 2.0f, 0, c.axis));
        node.updateEffectors(1.0f);
        EXPECT_EQ(node.getScale(), c.scale) << c.axis;
    }
    ProbeNode node;
    node.addEffector(std::make_unique<graphic::RotateEffector>(0.0f, 1.0f, false, 0.0f, -1.5707964f));
    node.updateEffectors(1.0f);
    // The move ends at -pi/2, but the node stores angles within one turn, so it reads 2pi - pi/2 =
    // 3pi/2.
    EXPECT_FLOAT_EQ(node.getRotation(), 4.712389f);
}

TEST(GraphicEffector, CurvesRunFromZeroToOneAndClamp)
{
    const graphic::modifiers::SinExpand expand;
    const graphic::modifiers::SinDiminish diminish;
    const graphic::modifiers::FullArc arc;
    const graphic::modifiers::BaseModifier* curves[] = {&expand, &diminish, &arc};
    for (const graphic::modifiers::BaseModifier* curve : curves) {
        EXPECT_NEAR(curve->apply(0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(curve->apply(1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(curve->apply(3.0f), 1.0f, 1e-6f);
        // NaN fails every ordinary comparison, so a clamp could let it through and it would end up
        // in positions and scales. The curves treat it as progress 1.
        EXPECT_NEAR(curve->apply(std::numeric_limits<float>::quiet_NaN()), 1.0f, 1e-6f);
    }
    // At half time the three curves differ: about 0.293 for the slow start, 0.707 for the fast one
    // and 0.5 for the arc, which is symmetric there.
    EXPECT_NEAR(expand.apply(0.5f), 1 - std::cos(0.7853982f), 1e-6f);
    EXPECT_NEAR(diminish.apply(0.5f), std::sin(0.7853982f), 1e-6f);
    EXPECT_NEAR(arc.apply(0.5f), 0.5f, 1e-6f);
}

} // namespace
