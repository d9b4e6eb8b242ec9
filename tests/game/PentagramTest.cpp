// The pentagram light energy: storing the power, the reload by its timer under the test
// clock, the reload period, the percent and the shown percent that moves toward it.

#include "GameFlowFixture.h"

#include "core/config/ConfigKeys.h"
#include "game/LightEconomy.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

namespace {

using gameflow::GameFlowTest;
using gameflow::PackageText;
using gameplay::EventRecorder;

constexpr char kLightTimer[] = "light_timer";

// The main chain a -> b with five elements beyond the Start ones: with nothing found yet
// one point of light takes 72 seconds (10800 / 150), with everything found 270 seconds
// (10800 / 40), and from four steps (40) on 360 seconds (3600 / 10).
class PentagramTest : public GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        loadWorld({{"a", R"(next="b" unlocked="1")"}, {"b", ""}});
    }

    Pentagram& pentagram() { return flow->getPentagram(); }
    std::uint64_t now() const { return static_cast<std::uint64_t>(clock.now() / 1000); }
    std::uint64_t lightTimer() { return config().getULong(kLightTimer); }

    void setState(std::uint64_t power, std::uint64_t timer)
    {
        config().setULong(cfg::kInitgameParamsLightPower, power);
        config().setULong(kLightTimer, timer);
    }

    // Lets `seconds` pass on the clock and runs the frame's timers once.
    void pass(std::int64_t seconds)
    {
        clock.advance(seconds * 1000);
        scheduler.update(ZTime::fromSeconds(Pentagram::kTimerIntervalSeconds));
    }

    LightEconomyOverride economyOn{true};
};

struct SetPowerCase {
    const char* label;
    std::uint64_t power;
    bool reloading; // "light_timer" holds an earlier time
    std::uint64_t value;
    std::uint64_t stored;
    // 0: cleared; 1: now; 2: the earlier time kept.
    int timer;
    bool event;
};

class PentagramSetPowerTest : public PentagramTest, public testing::WithParamInterface<SetPowerCase> { };

TEST_P(PentagramSetPowerTest, StoresAndMovesTheReloadTime)
{
    const SetPowerCase& c = GetParam();
    const std::uint64_t earlier = now() - 1000;
    setState(c.power, c.reloading ? earlier : 0);
    EventRecorder events({"pentagram_power_changed"});

    pentagram().setPower(c.value);

    EXPECT_EQ(pentagram().getPower(), c.stored);
    const std::uint64_t timers[] = {0, now(), earlier};
    EXPECT_EQ(lightTimer(), timers[c.timer]);
    EXPECT_EQ(events.count("pentagram_power_changed"), c.event ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PentagramSetPowerTest,
                         testing::Values(SetPowerCase{"same_value", 60, true, 60, 60, 2, false},
                                         SetPowerCase{"above_max", 60, true, 150, 100, 0, true},
                                         SetPowerCase{"exactly_max", 60, true, 100, 100, 0, true},
                                         SetPowerCase{"charge_full", 100, false, 90, 90, 1, true},
                                         SetPowerCase{"charge_while_reloading", 90, true, 80, 80, 2, true},
                                         SetPowerCase{"charge_without_reload_time", 50, false, 40, 40, 1, true}),
                         [](const testing::TestParamInfo<SetPowerCase>& info) {
                             return std::string(info.param.label);
                         });

TEST_F(PentagramTest, ReachingZeroCountsTheGlowTutorialEnd)
{
    setState(30, 0);
    pentagram().setPower(0);
    EXPECT_EQ(config().getULong(cfg::kGlowEndCount), 1u);
    pentagram().setPower(0);
    EXPECT_EQ(config().getULong(cfg::kGlowEndCount), 1u);

    config().setULong(cfg::kGlowTutorialEnable, 0);
    pentagram().setPower(30);
    pentagram().setPower(0);
    EXPECT_EQ(config().getULong(cfg::kGlowEndCount), 1u);
}

TEST_F(PentagramTest, TimerRefillsAtTheFastPeriodAndKeepsTheLeftOverSeconds)
{
    ASSERT_TRUE(scheduler.contains(&pentagram()));
    setState(100, 0);
    pentagram().setPower(20);
    const std::uint64_t start = now();
    ASSERT_EQ(lightTimer(), start);
    EXPECT_EQ(pentagram().getReloadTime(), 72u);

    pass(71);
    EXPECT_EQ(pentagram().getPower(), 20u);
    pass(79); // 150 seconds: two points, 6 seconds over
    EXPECT_EQ(pentagram().getPower(), 22u);
    // Whole seconds exactly: a float of today's epoch seconds is 128 seconds coarse.
    EXPECT_EQ(lightTimer(), start + 144);
    pass(66);
    EXPECT_EQ(pentagram().getPower(), 23u);
    EXPECT_EQ(lightTimer(), start + 216);
}

TEST_F(PentagramTest, CrossingFourStepsSwitchesToTheSlowPeriod)
{
    setState(38, now());
    const std::uint64_t start = now();
    // Two fast points (144 s) to reach 40, one slow point (360 s) and 10 seconds over.
    pass(514);
    EXPECT_EQ(pentagram().getPower(), 41u);
    EXPECT_EQ(lightTimer(), start + 504);
    EXPECT_EQ(pentagram().getReloadTime(), 360u);
}

TEST_F(PentagramTest, FillingUpClearsTheReloadTime)
{
    // Above four steps a point takes 360 seconds.
    setState(95, now());
    pass(360 * 6);
    EXPECT_EQ(pentagram().getPower(), 100u);
    EXPECT_EQ(lightTimer(), 0u);

    // A store without a power of its own (a new player's): the next step fills the power.
    config().remove(cfg::kInitgameParamsLightPower);
    config().setULong(kLightTimer, 0);
    ASSERT_EQ(pentagram().getPower(), 80u);
    pass(5);
    EXPECT_EQ(pentagram().getPower(), 100u);
}

// A kept power below the maximum without a reload time (an older save, light 0): the refill
// counts from the first timer step on instead of from 1970, or from the first countdown shown,
// whose charge then comes when it says.
TEST_F(PentagramTest, KeptPowerWithoutReloadTimeRefillsFromNow)
{
    setState(0, 0);
    pass(5);
    EXPECT_EQ(pentagram().getPower(), 0u);
    EXPECT_EQ(lightTimer(), now());

    setState(0, 0);
    const std::uint64_t start = now();
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 10 * 72);
    EXPECT_EQ(lightTimer(), start);
    pass(5);
    EXPECT_EQ(pentagram().getPower(), 0u);
    EXPECT_EQ(lightTimer(), start);
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 10 * 72 - 5);
    pass(67);
    EXPECT_EQ(pentagram().getPower(), 1u);
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 9 * 72);
}

struct CountdownCase {
    const char* label;
    std::uint64_t power;
    std::int64_t timerAgo; // seconds before now; -1: no reload time
    std::int64_t seconds;
    std::uint64_t powerAfter; // with the points due by now credited
};

void PrintTo(const CountdownCase& c, std::ostream* out)
{
    *out << c.label;
}

class PentagramCountdownTest : public PentagramTest, public testing::WithParamInterface<CountdownCase> { };

// Whenever the light is below its maximum the countdown is above 0, and a step due by now has
// come with it, whether or not a timer step ran since.
TEST_P(PentagramCountdownTest, RunsWhileTheLightIsShort)
{
    const CountdownCase& c = GetParam();
    setState(c.power, c.timerAgo < 0 ? 0 : now() - static_cast<std::uint64_t>(c.timerAgo));
    EXPECT_EQ(pentagram().getSecondsToNextReload(), c.seconds);
    EXPECT_EQ(pentagram().getPower(), c.powerAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PentagramCountdownTest,
                         testing::Values(CountdownCase{"fast, 30 s in", 20, 30, 10 * 72 - 30, 20},
                                         CountdownCase{"slow, 7 charges, 100 s in", 70, 100, 10 * 360 - 100, 70},
                                         // The step is due this second: it comes, the next follows.
                                         CountdownCase{"a step due now", 70, 3600, 3600, 80},
                                         CountdownCase{"a step overdue", 75, 1805, 3595, 80},
                                         // A reload time older than two steps (a suspended run): never 0 or less.
                                         CountdownCase{"far overdue", 50, 3 * 3600 + 10, 3590, 80},
                                         CountdownCase{"no reload time", 0, -1, 10 * 72, 0}),
                         [](const testing::TestParamInfo<CountdownCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.label))
                                 if (std::isalnum(static_cast<unsigned char>(ch)) != 0)
                                     name += ch;
                             return name;
                         });

// Regression: the countdown ran out and started again at a whole step while the charge never
// came. Second by second, with no timer step in between, the last second brings the charge.
TEST_F(PentagramTest, CountdownEndsWithItsCharge)
{
    setState(19, now());
    for (std::int64_t second = 1; second < 72; ++second) {
        clock.advance(1000);
        ASSERT_EQ(pentagram().getSecondsToNextReload(), 72 - second);
        ASSERT_EQ(pentagram().getPower(), 19u);
    }
    EventRecorder events({"pentagram_power_changed"});
    clock.advance(1000);
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 10 * 72);
    EXPECT_EQ(pentagram().getPower(), 20u);
    EXPECT_EQ(lightTimer(), now());
    EXPECT_EQ(events.count("pentagram_power_changed"), 1u);
}

// The period counts with the speed of the power it is asked for: charges bought between two
// timer steps (from 3 to 7) count at the slow period at once, not at the fast one of before.
TEST_F(PentagramTest, CountdownFollowsAPowerMovedAcrossFourSteps)
{
    setState(30, now() - 500);
    pass(5); // a timer step computes the fast period for 30
    ASSERT_EQ(pentagram().getPower(), 37u);
    ASSERT_EQ(pentagram().getReloadTime(), 72u);
    const std::uint64_t timer = lightTimer();
    config().setULong(cfg::kInitgameParamsLightPower, 76);
    EXPECT_EQ(pentagram().getSecondsToNextReload(),
              static_cast<std::int64_t>(timer + 4 * 360) - static_cast<std::int64_t>(now()));
}

TEST_F(PentagramTest, ClockSetBackAddsNothingUntilItPassesTheReloadTime)
{
    const std::uint64_t future = now() + 100;
    setState(20, future);
    pass(5);
    EXPECT_EQ(pentagram().getPower(), 20u);
    EXPECT_EQ(lightTimer(), future);
    pass(95 + 72);
    EXPECT_EQ(pentagram().getPower(), 21u);
}

TEST_F(PentagramTest, ReloadPeriodSlowsAsThePlayerFindsMore)
{
    setState(20, now());
    EXPECT_EQ(pentagram().getReloadTime(), 72u);
    for (const char* name : {"Steam", "Mud", "Lava", "Stone", "Wine"})
        game("a").openElement(name, 0, false);
    EXPECT_EQ(pentagram().getReloadTime(), 270u);
    setState(40, now());
    EXPECT_EQ(pentagram().getReloadTime(), 360u);

    // A broken setting gives the built-in values: 86000 s over 5 elements at speed 150.
    setState(20, now());
    config().setString(cfg::kDivineGlowConfig, "{\"reload_time\": ");
    game("a").reset(Game::kResetFull);
    testing::internal::CaptureStdout();
    EXPECT_EQ(pentagram().getReloadTime(), 573u);
    EXPECT_EQ(pentagram().getReloadTime(), 573u);
    const std::string log = testing::internal::GetCapturedStdout();
    // Named once, not at every timer step.
    EXPECT_EQ(log.find("divine_glow_config"), log.rfind("divine_glow_config"));
    EXPECT_NE(log.find("divine_glow_config"), std::string::npos);

    // A step of 0 gives a period of 0: the next step fills the power.
    config().setULong(cfg::kLightpowerIncByRegularNew, 0);
    EXPECT_EQ(pentagram().getReloadTime(), 0u);
    pass(5);
    EXPECT_EQ(pentagram().getPower(), 100u);
}

TEST_F(PentagramTest, SecondsToTheNextStepAndToFullPower)
{
    setState(20, now());
    clock.advance(30'000);
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 10 * 72 - 30);
    config().setULong(cfg::kInitgameParamsLightPower, 25);
    EXPECT_EQ(pentagram().getSecondsToNextReload(), 5 * 72 - 30);
    EXPECT_EQ(flow->getSecondsToFullPower(), 75u * 72u);
    config().setULong(cfg::kInitgameParamsLightPower, 100);
    EXPECT_EQ(flow->getSecondsToFullPower(), 0u);
}

struct PercentCase {
    std::uint64_t max;
    std::uint64_t power;
    int percent;
};

void PrintTo(const PercentCase& c, std::ostream* out)
{
    *out << c.power << " of " << c.max << " is " << c.percent << "%";
}

class PentagramPercentTest : public PentagramTest, public testing::WithParamInterface<PercentCase> { };

TEST_P(PentagramPercentTest, WholePercentOfTheMaximum)
{
    config().setULong(cfg::kLightpowerMaxPower, GetParam().max);
    config().setULong(cfg::kInitgameParamsLightPower, GetParam().power);
    EXPECT_EQ(pentagram().getPowerPercent(), GetParam().percent);
}

// 97 of 97 reads 99 in 32-bit float; 150 of 300 reads 340 when both are cut to 8 bits;
// a maximum of 0 would divide by zero.
INSTANTIATE_TEST_SUITE_P(Cases, PentagramPercentTest,
                         testing::Values(PercentCase{100, 80, 80}, PercentCase{100, 0, 0}, PercentCase{97, 97, 100},
                                         PercentCase{3, 2, 66}, PercentCase{300, 150, 50}, PercentCase{0, 10, 0}));

TEST_F(PentagramTest, AccessorsForTheScreensHoldEightBits)
{
    config().setULong(cfg::kLightpowerMaxPower, 300);
    config().setULong(cfg::kInitgameParamsLightPower, 280);
    EXPECT_EQ(flow->getPentagramMaxPower(), 255);
    EXPECT_EQ(flow->getPentagramPower(), 255);
    EXPECT_EQ(flow->getPentagramStep(), 10);
    EXPECT_EQ(flow->getPentagramType(), 1u);
    config().setULong(cfg::kInitgameParamsLightType, 2);
    EXPECT_EQ(flow->getPentagramStep(), 5);
}

TEST_F(PentagramTest, ShownPercentMovesTowardTheRealOne)
{
    EXPECT_DOUBLE_EQ(flow->getShownPowerPercent(), 80.0);
    pentagram().setPower(70);
    // 0.35 of the change per second: 3.5 points per second of a 10-point fall.
    flow->update(ZTime::fromSeconds(1));
    EXPECT_NEAR(flow->getShownPowerPercent(), 76.5, 1e-6);
    flow->update(ZTime::fromSeconds(1));
    flow->update(ZTime::fromSeconds(1));
    EXPECT_DOUBLE_EQ(flow->getShownPowerPercent(), 70.0);

    pentagram().setPower(100);
    flow->update(ZTime::fromSeconds(1));
    EXPECT_NEAR(flow->getShownPowerPercent(), 80.5, 1e-6);
    // One huge frame lands on the target, not beyond it.
    flow->update(ZTime::fromSeconds(60));
    EXPECT_DOUBLE_EQ(flow->getShownPowerPercent(), 100.0);
}

TEST_F(PentagramTest, EconomyOffMeansUnlimitedLight)
{
    LightEconomyOverride off(false);
    setState(20, now());
    EventRecorder events({"pentagram_power_changed"});

    EXPECT_EQ(pentagram().getPower(), 100u);
    EXPECT_EQ(pentagram().getType(), 3u);
    EXPECT_EQ(pentagram().getPowerPercent(), 100);
    pentagram().setPower(50);
    pass(72 * 5);
    EXPECT_EQ(config().getULong(cfg::kInitgameParamsLightPower), 20u);
    EXPECT_EQ(lightTimer(), now() - 72 * 5);
    EXPECT_EQ(events.count("pentagram_power_changed"), 0u);
}

} // namespace
