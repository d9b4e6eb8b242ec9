// German texts inside their boxes, in the game binary, in both window shapes: a player who chose
// German opens the quests list (tests/data/linux/flow/keepers_lamp_*.txt, up to the list) and the
// achievements list (tests/data/linux/input/achievements_screen_*.txt, up to the list).
// Regressions: "Neujahrsfunken" broke inside the word on its quest button, a lone "n" on the
// second line; the descriptions of "Eigener Weg" and "Glückssträhne" ran out of their cells; the
// start-over slider's hint ran into its arrows (the first garden, tests/data/linux/flow/
// first_combination_1024x768.txt up to the play screen).
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gamerun::PixelBox;
using gamerun::shareOf;

// The achievements' panel and the screen's backdrop between the cells.
constexpr std::uint32_t kPanel = 0x22324F;
constexpr std::uint32_t kBackdrop = 0x101828;

bool ink(std::uint32_t p)
{
    return !gamerun::near(kPanel, 12)(p) && !gamerun::near(kBackdrop, 12)(p);
}

bool whiteText(std::uint32_t p)
{
    return gamerun::channel(p, 0) > 225 && gamerun::channel(p, 1) > 225 && gamerun::channel(p, 2) > 225;
}

struct Shape {
    const char* size;
    // The second line of the New Year quest's button: a word there, not a lone letter.
    PixelBox questSecondLine;
    // Just under the achievements' cells whose descriptions ran out of them: panel or backdrop.
    std::vector<PixelBox> underCells;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

std::string germanRun(const testsupport::TempDir& dir, const std::string& input, int frames, int shot,
                      const std::string& size)
{
    testsupport::chooseLanguage(dir, "DE");
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --size " + size +
                                                           " --seed 1 --log notice --input '" +
                                                           (testsupport::dataDir() / "linux" / input).string() + "'" +
                                                           gamerun::screenshotFlags(dir, {shot}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    EXPECT_EQ(run.output.find("OF_WARNING"), std::string::npos) << run.output;
    return run.output;
}

class GermanTextsBinary : public testing::TestWithParam<Shape> { };

TEST_P(GermanTextsBinary, TheQuestNameBreaksBetweenWords)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string output =
        germanRun(dir, std::string("flow/keepers_lamp_") + shape.size + ".txt", 226, 225, shape.size);
    EXPECT_NE(output.find("screen shown: QuestsMenu"), std::string::npos) << output;
    EXPECT_GT(shareOf(gamerun::readShot(dir, 225), shape.questSecondLine, whiteText), 0.1)
        << "\"Funken zum / Neujahr\": a word on the second line";
}

TEST_P(GermanTextsBinary, AchievementDescriptionsStayInTheirCells)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string output =
        germanRun(dir, std::string("input/achievements_screen_") + shape.size + ".txt", 160, 150, shape.size);
    EXPECT_NE(output.find("screen shown: Achievements"), std::string::npos) << output;
    const host::Pixels list = gamerun::readShot(dir, 150);
    for (const PixelBox& under : shape.underCells)
        EXPECT_LT(shareOf(list, under, ink), 0.005) << "text under a cell at " << under.x0 << "," << under.y0;
}

// The landscape garden's start-over slider: "Zum Neustart ziehen" ran into the »» arrows drawn
// on its track; its box now ends where they begin, and the hint wraps before them.
TEST(GermanTextsBinarySlider, TheStartOverHintEndsBeforeTheArrows)
{
    testsupport::TempDir dir;
    const std::string output = germanRun(dir, "flow/first_combination_1024x768.txt", 236, 235, "1024x768");
    EXPECT_NE(output.find("screen shown: Groups"), std::string::npos) << output;
    const host::Pixels garden = gamerun::readShot(dir, 235);
    const auto light = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) > 200 && gamerun::channel(p, 2) > 200;
    };
    EXPECT_GT(shareOf(garden, {96, 694, 226, 732}, light), 0.02) << "the hint beside the knob";
    EXPECT_LT(shareOf(garden, {226, 694, 262, 732}, light), 0.002) << "letters over the arrows";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, GermanTextsBinary,
    testing::Values(Shape{"1024x768", {112, 322, 170, 342}, {{840, 262, 880, 275}, {344, 603, 420, 620}}},
                    Shape{"768x1024", {357, 312, 415, 332}, {{584, 336, 620, 352}}}));

} // namespace
