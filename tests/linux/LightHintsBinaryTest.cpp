// The light and the hints in the game binary, in both window shapes, by replayed input files
// checked by pixels and by what the documents keep: an idle garden's countdown runs out into its
// charge, a start long after the light was spent finds the light earned meanwhile, and a Big
// hint refused for want of light keeps its good.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>

namespace {

using gamerun::channel;
using gamerun::PixelBox;

using gamerun::FlowReplay;

// The columns of the box holding light ink (the status bar's white letters on its dark band).
int inkedColumns(const host::Pixels& pixels, const PixelBox& box)
{
    int columns = 0;
    for (int x = box.x0; x < box.x1; ++x) {
        bool inked = false;
        for (int y = box.y0; y < box.y1 && !inked; ++y) {
            const std::uint32_t p = pixels.at(x, y);
            inked = channel(p, 0) > 150 && channel(p, 1) > 150 && channel(p, 2) > 150;
        }
        columns += inked ? 1 : 0;
    }
    return columns;
}

// The light-coloured share of a box: the status bar's filled bar.
bool barYellow(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 180 && channel(p, 2) < 170;
}

bool useGreen(std::uint32_t p)
{
    return channel(p, 1) > 100 && channel(p, 1) > channel(p, 0) + 40 && channel(p, 1) > channel(p, 2) + 40;
}

struct Shape {
    const char* size;
    PixelBox bar;       // the status bar's light bar
    PixelBox charges;   // below it, "N/10"
    PixelBox countdown; // right of that, "+1 in ..."
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

// The garden is shown from frame 200 on. With 19 of 100 held and 7 seconds a point (the
// reload time set to 1050), the refill starts as the garden comes; frame 539 shows the last
// second of the countdown and frame 540 its end.
constexpr int kLastSecond = 539;
constexpr int kCharged = 540;

class LightRefillBinary : public testing::TestWithParam<Shape> { };

// Regression: the light's timer never ran, so the countdown ran out and began again at a whole
// charge while the light stayed as it was, in a run and across restarts. The last second
// "1/10 +1 in 1s" turns into "2/10 +1 in 1:10", and the documents keep the charge.
TEST_P(LightRefillBinary, TheCountdownEndsWithItsCharge)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const FlowReplay run = gamerun::replayFlow(dir, "light_refill", shape.size, kCharged + 20, {kLastSecond, kCharged},
                                               "initgame_params_light_type 1\ninitgame_params_light_power 19\n"
                                               "divine_glow_config {\"reload_time\":1050}\n",
                                               {}, "", "verbose");
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_light_power"), "20");
    EXPECT_NE(gamerun::documentSetting(dir, "light_timer"), "");
    const host::Pixels& before = run.shots.at(kLastSecond);
    const host::Pixels& after = run.shots.at(kCharged);
    EXPECT_GT(gamerun::changedShare(before, after, shape.charges), 0.02) << "1/10 became 2/10";
    // "1s" against "1:10": wider by two narrow glyphs.
    EXPECT_GE(inkedColumns(after, shape.countdown), inkedColumns(before, shape.countdown) + 5)
        << "the countdown's last second went on to the next charge's minutes";
}

// A start an hour after the light was spent (by the wall clock, 10 of 100 held): the garden
// shows the light earned meanwhile, 30 points at 72 seconds up to four charges and 4 more at 360
// seconds, 4/10 with the bar at 44 %, and the documents keep 44.
TEST_P(LightRefillBinary, AStartLongAfterFindsTheLightEarnedMeanwhile)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string spent = std::to_string(static_cast<long long>(std::time(nullptr)) - 3700);
    const FlowReplay run =
        gamerun::replayFlow(dir, "light_refill", shape.size, 260, {259},
                            "initgame_params_light_type 1\ninitgame_params_light_power 10\nlight_timer " + spent + "\n",
                            {}, "", "verbose");
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_light_power"), "44");
    EXPECT_NE(gamerun::documentSetting(dir, "light_timer"), spent);
    EXPECT_GT(gamerun::shareOf(run.shots.at(259), shape.bar, barYellow), 0.38) << "the bar at 44 %";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, LightRefillBinary,
                         testing::Values(Shape{"1024x768", {800, 24, 1000, 40}, {800, 54, 850, 70}, {866, 54, 960, 70}},
                                         Shape{"768x1024", {552, 24, 752, 40}, {552, 54, 602, 70}, {618, 54, 712, 70}}),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return std::string(info.param.size) == "1024x768" ? std::string("Landscape")
                                                                               : std::string("Portrait");
                         });

struct BigHintCase {
    const char* size;
    const char* language;
    const char* asked; // the log line of the hint asked for
    PixelBox use;      // the Big hint's Use button, shown again at the end
};

void PrintTo(const BigHintCase& c, std::ostream* out)
{
    *out << c.size << " " << c.language;
}

class BigHintBinary : public testing::TestWithParam<BigHintCase> { };

// Regression: with no light the Big hint's pair was refused ("Your light is used up.") and the
// hint was gone all the same, for good. Refused, it keeps its good: the row still offers "Use"
// and the documents still hold the one Big hint.
TEST_P(BigHintBinary, RefusedForWantOfLightItKeepsItsGood)
{
    const BigHintCase& c = GetParam();
    testsupport::TempDir dir;
    const int last = std::string(c.size) == "1024x768" ? 660 : 670;
    const FlowReplay run =
        gamerun::replayFlow(dir, "big_hint_no_light", c.size, last + 10, {last},
                            "initgame_params_mana 0\ninitgame_params_light_type 1\ninitgame_params_light_power 0\n"
                            "initgame_params_hint3 1\n",
                            {}, c.language, "verbose");
    const std::string& log = run.run.output;
    const std::size_t asked = log.find(c.asked, log.find("screen shown: Groups"));
    ASSERT_NE(asked, std::string::npos) << log;
    EXPECT_NE(log.find("command: msg_box no_enough_light", asked), std::string::npos) << "the pair is refused";
    for (const char* line : {"event: use_hint_3", "event: event_hint_use", "screen requested: Reaction"})
        EXPECT_EQ(log.find(line), std::string::npos) << line;
    EXPECT_EQ(gamerun::documentSetting(dir, "initgame_params_hint3"), "1");
    EXPECT_GT(gamerun::shareOf(run.shots.at(last), c.use, useGreen), 0.5) << "Use, not Used up";
}

INSTANTIATE_TEST_SUITE_P(
    BothShapesBothLanguages, BigHintBinary,
    testing::Values(BigHintCase{"1024x768", "EN", "event: event_artifact_use_hint", {884, 484, 976, 518}},
                    BigHintCase{"1024x768", "DE", "event: event_artifact_use_hint", {884, 484, 976, 518}},
                    BigHintCase{"768x1024", "EN", "command: show_hints", {346, 790, 438, 822}},
                    BigHintCase{"768x1024", "DE", "command: show_hints", {346, 790, 438, 822}}),
    [](const testing::TestParamInfo<BigHintCase>& info) {
        return std::string(std::string(info.param.size) == "1024x768" ? "Landscape" : "Portrait") + info.param.language;
    });

} // namespace
