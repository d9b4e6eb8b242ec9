/*
 * Drives one planet widget through moves, zooms and turns in sixtieth-second frames, then reads
 * its rect, scale and rotation back. The fixture installs a fixed 1024 x 768 screen, puts the
 * planet in a parent of that size and hands it to PlanetControl, whose mover, scaler and rotate
 * parts act on that same widget. A request with duration zero takes effect inside the call, while
 * a timed one advances through control.update, so a test either reads at once or goes through run
 * first. The cases for scale levels, easing curves and a missing widget do without the fixture.
 */
#include "planet/PlanetControl.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetRotate.h"
#include "planet/PlanetScaler.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Widget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ScreenOnly : public PlanetServices {
public:
    PlanetScreenGeometry geometry{1024.0f, 768.0f, 1024.0f, 768.0f, 1.0f, 1.0f};
    PlanetScreenGeometry getScreenGeometry() override { return geometry; }
};

// A 400 x 400 planet in a screen-sized parent, its control in planet mode.
class PlanetControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The geometry has to be installed before setWidget, which centres the planet on the
        // screen.
        PlanetServices::setInstance(&services);
        parent.setRect(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = new Widget("planet");
        planet->setRect(ofRectangle(0.0f, 0.0f, 400.0f, 400.0f));
        // The parent takes ownership; the raw pointer stays usable because the parent lives as
        // long as the fixture.
        parent.addOwnedChild(std::unique_ptr<Widget>(planet));
        control.setWidget(planet);
    }
    void TearDown() override { PlanetServices::setInstance(nullptr); }

    void run(float seconds)
    {
        // Steps until the summed frame time reaches the given seconds, so the last frame may
        // overshoot slightly. Tests therefore run a little longer than a duration when they need
        // its end.
        for (float t = 0.0f; t < seconds; t += kFrame)
            control.update(ZTime::fromSeconds(kFrame));
    }
    ofPoint centre() const
    {
        const ofRectangle& r = planet->getRect();
        return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    }

    ScreenOnly services;
    Widget parent;
    Widget* planet = nullptr;
    // Declared after the parent, so it is destroyed first and never outlives the planet it points
    // to.
    PlanetControl control;
};

TEST_F(PlanetControlTest, SetWidgetCentresThePlanetAndTurnsItBackToZero)
{
    planet->setRotation(Angle::fromDegrees(40.0f));
    planet->setPosition(3.0f, 9.0f);
    // Handing over the same widget again must still reset it: the 400 wide planet goes back to
    // 312, 184, which puts its centre at 512, 384.
    control.setWidget(planet);
    EXPECT_FLOAT_EQ(centre().x, 512.0f);
    EXPECT_FLOAT_EQ(centre().y, 384.0f);
    EXPECT_FLOAT_EQ(planet->getRotation().degrees(), 0.0f);
    EXPECT_FALSE(control.isBusy());
    // Starts at -1 so that the later zero proves getPlanetOffset wrote the length.
    float length = -1.0f;
    control.getPlanetOffset(&length);
    EXPECT_FLOAT_EQ(length, 0.0f);
}

TEST(PlanetScalerLevels, LevelsMapToScales)
{
    struct Case {
        float level;
        float scale;
    };
    // Two straight lines meet at level 0: below it a level is worth 0.25 of scale, above it 0.75.
    // So -0.5 gives 1 - 0.125 = 0.875 and 0.5 gives 1 + 0.375 = 1.375. Levels outside -1 to 1 are
    // clamped first, which is why 7 gives the same 1.75 as 1.
    const std::vector<Case> cases = {{-1.0f, 0.75f}, {-0.5f, 0.875f}, {0.0f, 1.0f}, {0.5f, 1.375f},
                                     {1.0f, 1.75f},  {-3.0f, 0.75f},  {7.0f, 1.75f}};
    PlanetScaler scaler;
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(scaler.levelToScale(c.level), c.scale) << c.level;
}

TEST_F(PlanetControlTest, EasedZoomPastOneEndsAtLevelOneAndMaxScale)
{
    // The level 1.6 is cut to 1 when the zoom is requested, not when it arrives, so the target
    // already reads 1 before any frame has run.
    control.getScaler().setZoom(0.5f, 1.6f);
    EXPECT_FLOAT_EQ(control.getScaler().getTargetLevel(), 1.0f);
    EXPECT_TRUE(control.isBusy());
    run(0.25f);
    EXPECT_GT(planet->getScale().x, 1.0f);
    EXPECT_LT(planet->getScale().x, 1.75f);
    // Together with the first quarter second this makes 0.75 s, well past the 0.5 s zoom.
    run(0.5f);
    EXPECT_FLOAT_EQ(control.getScaler().getLevel(), 1.0f);
    EXPECT_NEAR(planet->getScale().x, 1.75f, 1e-4f);
    EXPECT_FALSE(control.getScaler().isActive());
}

TEST_F(PlanetControlTest, ImmediateZoomScalesAtOnce)
{
    control.getScaler().setZoom(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(planet->getScale().x, 0.75f);
    EXPECT_FALSE(control.getScaler().isActive());
}

TEST(PlanetMoverEasing, EasingsAtHalfway)
{
    EXPECT_FLOAT_EQ(PlanetMover::ease(PlanetMover::kLinear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(PlanetMover::ease(PlanetMover::kSquareRoot, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(PlanetMover::ease(PlanetMover::kSquare, 0.5f), 0.25f);
    // The sine easing is symmetric, slow at both ends, so half the time gives half the way. A
    // plain quarter sine would give about 0.71 here.
    EXPECT_NEAR(PlanetMover::ease(PlanetMover::kSine, 0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(PlanetMover::ease(PlanetMover::kSine, 1.0f), 1.0f, 1e-6f);
}

TEST_F(PlanetControlTest, SettleWaitsBehindARunningMoveAndStartsFromWhereThePlanetIsThen)
{
    PlanetMover& mover = control.getMover();
    // Far beyond the elastic limit: min(160 + 1024, 160 + 768) / 2 = 464.
    mover.moveTo(ofPoint(512.0f + 1000.0f, 384.0f), 0.5f, PlanetMover::kLinear);
    // Called while the planet is still at the centre, where there would be nothing to settle. The
    // settle must therefore work out its start and end when it begins, not now.
    mover.settle(0.5f);
    EXPECT_TRUE(mover.queuedMove().active);
    run(0.25f);
    EXPECT_GT(centre().x, 700.0f); // still moving out
    EXPECT_TRUE(mover.queuedMove().active);
    int frames = 0;
    // The frame limit keeps the test from hanging if the queued move never starts.
    while (mover.queuedMove().active && frames++ < 60)
        control.update(ZTime::fromSeconds(kFrame));
    // The settle has taken over from the move's end, towards the circle's edge.
    EXPECT_TRUE(mover.currentMove().active);
    EXPECT_NEAR(mover.currentMove().start.x, 1512.0f, 0.5f);
    EXPECT_NEAR(mover.currentMove().end.x, 512.0f + 464.0f, 0.5f);
    run(0.6f);
    EXPECT_NEAR(centre().x, 976.0f, 0.5f);
    EXPECT_FALSE(control.isBusy());
}

TEST_F(PlanetControlTest, ImmediateMoveStopsTheRunningMoveButKeepsTheQueuedSettle)
{
    PlanetMover& mover = control.getMover();
    mover.moveTo(ofPoint(600.0f, 384.0f), 1.0f, PlanetMover::kLinear);
    mover.settle(0.2f);
    // A zero duration places the planet at once and drops the one-second move. The settle behind
    // it need not wait for that second: 0.3 s is enough for its 0.2 s to finish at 512 + 464 =
    // 976.
    mover.moveTo(ofPoint(2000.0f, 384.0f), 0.0f, PlanetMover::kLinear);
    EXPECT_FLOAT_EQ(centre().x, 2000.0f);
    EXPECT_FALSE(mover.currentMove().active);
    EXPECT_TRUE(mover.queuedMove().active);
    run(0.3f);
    EXPECT_NEAR(centre().x, 976.0f, 0.5f);
}

TEST_F(PlanetControlTest, WithinTheElasticLimitTheTargetIsThePlanetItself)
{
    control.getMover().moveTo(ofPoint(612.0f, 484.0f), 0.0f, PlanetMover::kLinear);
    // The planet is 100 right of and 100 below the centre, about 141 away and so inside the limit
    // of 464; the target is left as it is.
    const ofPoint target = control.getMover().elasticTarget();
    EXPECT_FLOAT_EQ(target.x, 612.0f);
    EXPECT_FLOAT_EQ(target.y, 484.0f);
}

TEST_F(PlanetControlTest, CityTargetsAreClampedSoThePlanetCoversTheScreen)
{
    control.setMode(IPlanetControl::kCityMode);
    planet->setRect(ofRectangle(0.0f, 0.0f, 2000.0f, 1000.0f));
    // Set again because the size has changed since SetUp.
    control.setWidget(planet);
    struct Case {
        ofPoint asked;
        ofPoint expected;
    };
    // Half extents 1000 x 500: x within [1024 - 1000, 1000], y within [768 - 500, 500].
    const std::vector<Case> cases = {
        {{99999.0f, 99999.0f}, {1000.0f, 500.0f}},
        {{-99999.0f, -99999.0f}, {24.0f, 268.0f}},
        {{512.0f, 384.0f}, {512.0f, 384.0f}},
    };
    for (const Case& c : cases) {
        control.getMover().moveTo(c.asked, 0.0f, PlanetMover::kLinear);
        EXPECT_FLOAT_EQ(centre().x, c.expected.x) << c.asked.x;
        EXPECT_FLOAT_EQ(centre().y, c.expected.y) << c.asked.y;
    }
}

TEST_F(PlanetControlTest, CityModeIgnoresTurns)
{
    control.setMode(IPlanetControl::kCityMode);
    control.getRotate().rotateTo(1.0f, false, 90.0f);
    // The turn is dropped, not kept for later: nothing is active right after the request.
    EXPECT_FALSE(control.getRotate().isActive());
    EXPECT_FLOAT_EQ(planet->getRotation().degrees(), 0.0f);
}

TEST_F(PlanetControlTest, PlainTurnTakesTheShorterWayRound)
{
    // From 350 to 10 is 20 degrees through zero, or 340 the other way. The recorded angles must
    // stay within those 20 degrees.
    control.getRotate().rotateTo(0.0f, false, 350.0f);
    control.getRotate().rotateTo(1.0f, false, 10.0f);
    std::vector<float> seen;
    for (int frame = 0; frame < 70; ++frame) {
        control.update(ZTime::fromSeconds(kFrame));
        seen.push_back(planet->getRotation().degrees());
    }
    for (float degrees : seen)
        EXPECT_TRUE(degrees >= 349.9f || degrees <= 10.1f) << degrees;
    // Index 29 is the thirtieth frame, half of the one-second turn: 350 + 10 = 360, which has to
    // read as 0.
    EXPECT_NEAR(seen[29], 0.0f, 0.5f);
    EXPECT_NEAR(seen.back(), 10.0f, 1e-3f);
    EXPECT_FALSE(control.getRotate().isActive());
}

TEST_F(PlanetControlTest, DeceleratingTurnsComeToRestShortOfTheirDuration)
{
    // Progress levels off near 1.41 for either duration, so the angle reached depends on the
    // duration: about 94 of the 100 degrees for 1.5, but only about 47 for 3.
    for (const float duration : {1.5f, 3.0f}) {
        // Puts the planet back to zero so that the second duration does not start from the first
        // one's resting angle.
        control.getRotate().rotateTo(0.0f, false, 0.0f);
        control.getRotate().rotateTo(duration, true, 100.0f);
        // Still busy near 1.41, ever slower.
        run(12.0f);
        EXPECT_NEAR(control.getRotate().getProgress(), 1.41f, 0.05f) << duration;
        EXPECT_TRUE(control.getRotate().isActive()) << duration;
        run(48.0f);
        const float progress = control.getRotate().getProgress();
        EXPECT_NEAR(progress, 1.41f, 0.03f) << duration;
        // The turn never reaches its duration, so its end has to be recognised by its coming to
        // rest.
        EXPECT_LT(progress, duration);
        // At rest: the view is no longer busy (the cinema waits for it).
        EXPECT_FALSE(control.getRotate().isActive()) << duration;
        EXPECT_FALSE(control.isBusy()) << duration;
        EXPECT_NEAR(planet->getRotation().degrees(), progress / duration * 100.0f, 0.01f);
    }
}

TEST(PlanetControlWithoutWidget, MovesAndZoomsDoNothing)
{
    PlanetControl control;
    // Having no widget is a valid state: later requests are accepted and start no move, and the
    // offset reads zero.
    control.setWidget(nullptr);
    control.getMover().centre(1.0f);
    control.getMover().settle(1.0f);
    control.getScaler().setZoom(0.0f, 1.0f);
    control.getRotate().rotateTo(0.0f, false, 30.0f);
    control.update(ZTime::fromSeconds(0.1));
    EXPECT_FALSE(control.getMover().isActive());
    float length = -1.0f;
    control.getPlanetOffset(&length);
    EXPECT_FLOAT_EQ(length, 0.0f);
}

} // namespace
