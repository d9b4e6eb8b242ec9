// The light indicator on the game flow's pentagram: charges, the warning animations, the
// light types and the refill countdown.
#include "ProgressFixture.h"

#include "animation/AnimationController.h"
#include "core/config/ConfigKeys.h"
#include "game/LightEconomy.h"
#include "progress/statusbar/StatusBarPentagram.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/containers/ProgressBarWidget.h"

#include <cstdio>
#include <regex>

using namespace progresstest;
using gameflow::PackageText;

namespace {

constexpr const char* kIndicator = R"(<StatusBarPentagram name="light" width="300" height="60">
  <ProgressBarWidget name="pentagram_progress" width="200" height="20"/>
  <Text name="pentagram_stat" width="80" height="20"/>
  <Text name="pentagram_more" width="200" height="20"/>
  <Widget name="box">
    <Button name="pentagram_btn" width="40" height="40"/>
    <Text name="label_infinity" width="40" height="40"/>
    <AnimController name="flash_on" autoPlay="1"><EfxAlpha path="../pentagram_btn" from="1" to="0" duration="1"/></AnimController>
    <AnimController name="flash_off" autoPlay="1"/>
  </Widget>
</StatusBarPentagram>)";

class Light : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        useTexts({{"MORE_LIGHT", "More in %s"},
                  {"FORMAT_TIME_MINUTES_SECONDS", "{3}:{4}"},
                  {"FORMAT_TIME_HOURS_MINUTES", "{2}h {3}m"},
                  {"FORMAT_TIME_SECONDS", "{4}s"},
                  {"FORMAT_TIME_DAYS_HOURS", "{1}d {2}h"}});
        config().setULong(cfg::kLightpowerMaxPower, 100);
        config().setULong(cfg::kLightpowerIncByRegularNew, 10);
        config().setString(cfg::kInitgameParamsLightType, "1");
        playWorld({PackageText("main_game_1")});
        indicator = make<StatusBarPentagram>(kIndicator);
        indicator->onShow();
    }
    void TearDown() override
    {
        indicator->onHide();
        indicator.reset();
        ProgressTest::TearDown();
    }
    Label* label(const std::string& name) { return dynamic_cast<Label*>(indicator->findChild(name, true)); }
    AnimationController* animation(const std::string& name)
    {
        return dynamic_cast<AnimationController*>(indicator->findChild(name, true));
    }

    LightEconomyOverride economy{true};
    std::unique_ptr<StatusBarPentagram> indicator;
};

// The charges are those of the power itself, at once, as the light box and the result page
// count them; the bar alone glides with the smoothed percent (here it is never moved).
TEST_F(Light, ChargesAreTheWholeStepsOfThePowerNotOfTheGlide)
{
    struct Case {
        std::uint64_t power;
        std::uint64_t step;
        const char* charges;
    };
    const std::vector<Case> cases = {
        {40, 10, "4/10"}, {30, 10, "3/10"}, // a reaction spent a charge: 3 at once, not after the glide
        {39, 10, "3/10"}, {100, 10, "10/10"},
        {0, 10, "0/10"},  {50, 0, "0/0"}, // no refill step: no charges and no division by zero
    };
    for (const Case& c : cases) {
        config().setULong(cfg::kLightpowerIncByRegularNew, c.step);
        flow->getPentagram().setPower(c.power);
        indicator->update(kFrame);
        EXPECT_EQ(label("pentagram_stat")->getText(), c.charges) << c.power;
    }
    auto* bar = dynamic_cast<ProgressBarWidget*>(indicator->findChild("pentagram_progress", false));
    ASSERT_NE(bar, nullptr);
    indicator->updateBar(29.4);
    EXPECT_NEAR(bar->getValue(), 0.294, 1e-9);
}

TEST_F(Light, WarningPlaysAtFivePercentAndStopsAtSix)
{
    // A light kept at 5 % and refilling: the frames below bring no charge (a new player's
    // store, without a power of its own, would fill at the first countdown).
    flow->getPentagram().setPower(5);
    AnimationController* on = animation("flash_on");
    AnimationController* off = animation("flash_off");
    ASSERT_NE(on, nullptr);
    struct Case {
        int percent;
        bool onPlaying;
        bool offPlaying;
    };
    const std::vector<Case> cases = {{5, true, false},
                                     {5, true, false},
                                     {6, false, true},
                                     {6, false, true},
                                     {0, true, false}};
    for (const Case& c : cases) {
        indicator->updateButton(c.percent);
        EXPECT_EQ(on->isPlaying(), c.onPlaying) << c.percent;
        EXPECT_EQ(off->isPlaying(), c.offPlaying) << c.percent;
    }
    // A repeated low level does not rewind a warning that plays.
    Widget* button = indicator->findChild("pentagram_btn", true);
    indicator->update(ZTime::fromMilliseconds(500));
    EXPECT_NEAR(button->getAlpha(), 0.5f, 0.01f);
    indicator->updateButton(5);
    indicator->update(ZTime::zero);
    EXPECT_NEAR(button->getAlpha(), 0.5f, 0.01f);
}

TEST_F(Light, LightTypeChoosesTheButtonAndInfinity)
{
    auto* button = dynamic_cast<ZButton*>(indicator->findChild("pentagram_btn", true));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getState(), "1");
    EXPECT_FALSE(label("label_infinity")->isVisible());

    config().setString(cfg::kInitgameParamsLightType, "3");
    flow->getPentagram().setPower(40);
    EXPECT_EQ(button->getState(), "3");
    EXPECT_TRUE(label("label_infinity")->isVisible());
    indicator->update(kFrame);
    EXPECT_FALSE(label("pentagram_stat")->isVisible());
    EXPECT_FALSE(label("pentagram_more")->isVisible());

    // A type that is no whole number is its own state name and no infinity.
    config().setString(cfg::kInitgameParamsLightType, "x");
    flow->getPentagram().setPower(30);
    EXPECT_EQ(button->getState(), "x");
    EXPECT_FALSE(label("label_infinity")->isVisible());

    {
        // With the light economy off the light is unlimited whatever the setting.
        LightEconomyOverride off(false);
        indicator->updateButton(100);
        EXPECT_EQ(button->getState(), "3");
        EXPECT_TRUE(label("label_infinity")->isVisible());
    }
}

TEST_F(Light, CountdownIsRewrittenOnlyWhenTheSecondsChange)
{
    flow->getPentagram().setPower(40);
    Label* more = label("pentagram_more");
    ASSERT_TRUE(more->isVisible());
    indicator->update(kFrame);
    const std::string first = more->getText();
    EXPECT_EQ(first.rfind("More in ", 0), 0u) << first;
    more->setText(false, "marker");
    clock.advance(400);
    indicator->update(kFrame);
    EXPECT_EQ(more->getText(), "marker") << "the same second is not written again";
    clock.advance(1000);
    indicator->update(kFrame);
    EXPECT_NE(more->getText(), "marker");

    // Full: the label hides.
    flow->getPentagram().setPower(100);
    indicator->update(kFrame);
    EXPECT_FALSE(more->isVisible());
}

// Light 0 kept without a reload time (an older save) counts down as well, and a countdown that
// was hidden comes back while the light is short, without waiting for a change of the power.
TEST_F(Light, CountdownRunsWheneverTheLightIsShort)
{
    config().setULong(cfg::kInitgameParamsLightPower, 0);
    config().setULong("light_timer", 0);
    Label* more = label("pentagram_more");
    more->setVisible(false);
    indicator->update(kFrame);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->getText().rfind("More in ", 0), 0u) << more->getText();

    // Seven charges whose step is due this very second: still counting, to the next one.
    config().setULong(cfg::kInitgameParamsLightPower, 70);
    config().setULong("light_timer", static_cast<std::uint64_t>(clock.now() / 1000 - 3600));
    more->setVisible(false);
    indicator->update(kFrame);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->getText().rfind("More in ", 0), 0u) << more->getText();
}

// The countdown reads like a clock through a whole minute: "49:03", never "49:3".
TEST_F(Light, CountdownSecondsHaveTwoDigits)
{
    flow->getPentagram().setPower(40);
    Label* more = label("pentagram_more");
    ASSERT_TRUE(more->isVisible());
    const std::regex clock2("More in [0-9]+\\{\\{color=[0-9a-f]{8}\\}\\}:\\{\\{/color\\}\\}[0-9]{2}");
    int checked = 0;
    for (int second = 0; second < 60; ++second) {
        clock.advance(1000);
        indicator->update(kFrame);
        const std::string text = more->getText();
        if (text.find(':') == std::string::npos)
            continue;
        ++checked;
        EXPECT_TRUE(std::regex_match(text, clock2)) << text;
        // The colon in the label's own colour, full or dimmed, never gone: it reads as a clock
        // on the bar's dark ground every second.
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "%06x", more->getTextColor() & 0xFFFFFFu);
        const bool full = text.find(std::string("{{color=ff") + rgb + "}}") != std::string::npos;
        const bool dimmed = text.find(std::string("{{color=80") + rgb + "}}") != std::string::npos;
        EXPECT_TRUE(full || dimmed) << text;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(Light, BarFollowsTheSmoothedPercent)
{
    flow->getPentagram().setPower(20);
    for (int i = 0; i < 600; ++i) {
        flow->update(kFrame);
        indicator->update(kFrame);
    }
    EXPECT_NEAR(indicator->getShownPercent(), flow->getShownPowerPercent(), 1e-9);
    EXPECT_EQ(label("pentagram_stat")->getText(), "2/10");
}

} // namespace
