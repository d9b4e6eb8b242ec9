/*
 * Pins down the timing and loading rules of the base effector by means of the probe. Time first
 * uses up the delay, during which nothing is applied; the rest, as a share of the duration and at
 * most 1, passes through the easing to the probe, and reaching the end notifies the delegate once.
 * Loading replaces delay, duration and easing as a whole and fails on numbers it cannot read.
 */
#include "EffectorProbe.h"

#include "core/time/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Effector, ZeroDurationFinishesAtTheDelayAndNotifiesOnce)
{
    ProbeEffector probe(0.5, 0.0);
    CountingDelegate delegate;
    probe.setDelegate(&delegate);
    probe.update(seconds(0.4));
    EXPECT_TRUE(probe.applied.empty());
    EXPECT_FALSE(probe.isFinished());
    // 0.4 + 0.1 just reaches the delay. With no duration there is no share to work out, so
    // progress goes straight to 1.
    probe.update(seconds(0.1));
    ASSERT_EQ(probe.applied.size(), 1u);
    EXPECT_FLOAT_EQ(probe.applied[0], 1.0f);
    EXPECT_TRUE(probe.isFinished());
    EXPECT_EQ(probe.finishedHooks, 1);
    EXPECT_EQ(delegate.finished.size(), 1u);
    // finished: further updates change nothing, elapsed does not advance
    probe.update(seconds(1.0));
    EXPECT_EQ(probe.applied.size(), 1u);
    EXPECT_EQ(delegate.finished.size(), 1u);
    EXPECT_EQ(probe.getElapsed(), seconds(0.5));
}

struct TimingCase {
    const char* label;
    double delay;
    double duration;
    std::vector<double> steps;
    std::vector<float> applied;
    bool finished;
};

TEST(Effector, ProgressFromTime)
{
    // Progress is the time beyond the delay divided by the duration: (0.75 - 0.5) / 1 = 0.25 in
    // the last row, and (100 - 0.5) / 1 cut down to 1 in the row above it.
    const TimingCase cases[] = {
        {"exact delay applies progress 0", 1.0, 2.0, {1.0}, {0.0f}, false},
        {"half way", 0.0, 2.0, {1.0}, {0.5f}, false},
        {"exact hit finishes", 0.0, 2.0, {1.0, 1.0}, {0.5f, 1.0f}, true},
        {"one huge frame clamps to 1", 0.5, 1.0, {100.0}, {1.0f}, true},
        {"overshoot of the delay counts", 0.5, 1.0, {0.75}, {0.25f}, false},
    };
    for (const TimingCase& c : cases) {
        ProbeEffector probe(c.delay, c.duration);
        for (double step : c.steps)
            probe.update(seconds(step));
        // Has to stop the test on a mismatch, since the loop below indexes both lists by one
        // count.
        ASSERT_EQ(probe.applied.size(), c.applied.size()) << c.label;
        for (std::size_t i = 0; i < c.applied.size(); ++i)
            EXPECT_NEAR(probe.applied[i], c.applied[i], 1e-6f) << c.label;
        EXPECT_EQ(probe.isFinished(), c.finished) << c.label;
    }
}

TEST(Effector, ResetRunsAgainWithItsDelay)
{
    ProbeEffector probe(1.0, 0.0);
    probe.update(seconds(1.0));
    ASSERT_TRUE(probe.isFinished());
    probe.reset();
    EXPECT_FALSE(probe.isFinished());
    EXPECT_EQ(probe.getActiveTime(), ZTime::zero);
    // Half of the delay of 1 s, which runs again in full after a reset, so no second value appears
    // yet.
    probe.update(seconds(0.5));
    EXPECT_EQ(probe.applied.size(), 1u);
    probe.update(seconds(0.5));
    EXPECT_EQ(probe.applied.size(), 2u);
    EXPECT_TRUE(probe.isFinished());
}

TEST(Effector, FinishBeforeTimeAppliesTheEndButKeepsRunning)
{
    ProbeEffector probe(0.0, 2.0);
    probe.update(seconds(0.5));
    // Applies the end value without moving the elapsed time. The next step therefore carries on
    // from 0.5 s, and (0.5 + 0.5) / 2 brings the value back to 0.5.
    probe.finish();
    EXPECT_FLOAT_EQ(probe.applied.back(), 1.0f);
    EXPECT_FALSE(probe.isFinished());
    probe.update(seconds(0.5));
    EXPECT_FLOAT_EQ(probe.applied.back(), 0.5f);
}

TEST(Effector, EasedValueReachesApply)
{
    ProbeEffector probe(0.0, 1.0);
    probe.setEasing(&Easing::fullArc);
    probe.update(seconds(0.5));
    EXPECT_NEAR(probe.applied.back(), 0.5f, 1e-6f);
    // At half way this curve gives 0.5, the same as linear, so only this second point shows that
    // the easing is used.
    probe.update(seconds(0.25));
    EXPECT_NEAR(probe.applied.back(), Easing::fullArc(0.75f), 1e-6f);
}

TEST(EffectorLoad, CommonAttributes)
{
    // The capital letter matters: easingByName takes "Bounce" for linear, yet loading must still
    // arrive at the bounce curve.
    XmlSnippet xml(R"(<EfxWait delay="0.5" duration="2" modifier="Bounce" name="w"/>)");
    ProbeEffector probe(3.0, 4.0);
    probe.setEasing(&Easing::fullArc);
    ASSERT_TRUE(probe.load(xml.root()));
    EXPECT_EQ(probe.getDelay(), seconds(0.5));
    EXPECT_EQ(probe.getDuration(), seconds(2.0));
    EXPECT_EQ(probe.getEasing(), &Easing::bounce);
    EXPECT_EQ(probe.getName(), "w");

    // absent attributes replace the constructor's values with the defaults
    XmlSnippet bare("<EfxWait/>");
    ProbeEffector other(3.0, 4.0);
    other.setEasing(&Easing::fullArc);
    ASSERT_TRUE(other.load(bare.root()));
    EXPECT_EQ(other.getDelay(), ZTime::zero);
    EXPECT_EQ(other.getDuration(), ZTime::zero);
    EXPECT_EQ(other.getEasing(), &Easing::linear);

    // Unlike a number that cannot be read, an unknown modifier does not fail the load; it falls
    // back to linear.
    XmlSnippet unknown(R"(<EfxWait modifier="wobble"/>)");
    ASSERT_TRUE(other.load(unknown.root()));
    EXPECT_EQ(other.getEasing(), &Easing::linear);
}

TEST(EffectorLoad, DurationRangeIsDrawnOnceWhenRead)
{
    // A fixed seed makes the drawn durations the same on each run.
    Random::seed(7);
    XmlSnippet xml(R"(<EfxWait duration="0.2,0.6"/>)");
    bool sawDifferent = false;
    ZTime first;
    for (int i = 0; i < 20; ++i) {
        ProbeEffector probe;
        ASSERT_TRUE(probe.load(xml.root()));
        const ZTime d = probe.getDuration();
        EXPECT_GE(d, seconds(0.2));
        // The upper bound is exclusive, the lower one inclusive.
        EXPECT_LT(d, seconds(0.6));
        if (i == 0)
            first = d;
        else if (d != first)
            sawDifferent = true;
    }
    EXPECT_TRUE(sawDifferent);
}

// A value that does not read makes load fail (the loader then drops the action).
TEST(EffectorLoad, UnreadableValuesFail)
{
    const char* snippets[] = {
        R"(<EfxWait delay="soon"/>)",
        R"(<EfxWait duration="1.5x"/>)",
        R"(<EfxWait duration="0.2,abc"/>)",
        R"(<EfxWait duration=""/>)",
    };
    for (const char* snippet : snippets) {
        XmlSnippet xml(snippet);
        ProbeEffector probe;
        EXPECT_FALSE(probe.load(xml.root())) << snippet;
    }
}

} // namespace
