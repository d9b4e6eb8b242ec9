// German texts inside their boxes, in the game binary, in both window shapes: a player who chose
// German opens the quests list (tests/data/linux/flow/keepers_lamp_*.txt, up to the list) and the
// achievements list (tests/data/linux/input/achievements_screen_*.txt, up to the list).
// Regressions: "Neujahrsfunken" broke inside the word on its quest button, a lone "n" on the
// second line; the descriptions of "Eigener Weg" and "Glückssträhne" ran out of their cells; the
// start-over slider's hint ran into its arrows (the first garden, tests/data/linux/flow/
// first_combination_1024x768.txt up to the play screen).
// Texts the code fills in or lays out, in both languages where they differ: a bought frame's time
// left under its icon in the shop's status bar (flow/shop_timed_frame_*.txt) read "23 Std. 59 /
// Min." over the icon's ring and across the bar's lower border; the mana shop's restore box
// (flow/mana_shop_restore_*.txt) broke "Wiederherste / llen" edge to edge on its button; the box
// before the second garden (flow/second_garden_skip_*.txt) set "Skip" and its price against
// the mana icon between them; the mana counter set its icon's ring right against the number.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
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

// The mana icon's blue.
bool manaBlue(std::uint32_t p)
{
    return gamerun::channel(p, 2) > 150 && gamerun::channel(p, 2) > gamerun::channel(p, 0) + 60;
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

// A run of a flow replay in the language, on documents holding the files given; its screenshot of
// the frame is read back.
host::Pixels shotOfRun(const testsupport::TempDir& dir, const std::string& input, const std::string& size,
                       const std::string& language, int shot,
                       const std::vector<std::pair<std::string, std::string>>& files = {})
{
    std::filesystem::create_directories(dir.path() / "docs");
    for (const auto& [name, text] : files)
        testsupport::writeFileBytes(dir.path() / "docs" / name, text);
    testsupport::chooseLanguage(dir, language);
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(shot + 1) + " --size " + size +
                                  " --seed 1 --log notice --input '" +
                                  (testsupport::dataDir() / "linux" / "flow" / (input + "_" + size + ".txt")).string() +
                                  "'" + gamerun::screenshotFlags(dir, {shot}));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    EXPECT_EQ(run.output.find("OF_WARNING"), std::string::npos) << run.output;
    return gamerun::readShot(dir, shot);
}

// The columns of the box that hold a pixel passing the test, from left to right.
std::vector<int> columnsOf(const host::Pixels& pixels, const PixelBox& box,
                           const std::function<bool(std::uint32_t)>& test)
{
    std::vector<int> columns;
    for (int x = box.x0; x < box.x1; ++x)
        for (int y = box.y0; y < box.y1; ++y)
            if (test(pixels.at(x, y))) {
                columns.push_back(x);
                break;
            }
    return columns;
}

// The rows of the box that hold a pixel passing the test, from top to bottom.
std::vector<int> rowsOf(const host::Pixels& pixels, const PixelBox& box, const std::function<bool(std::uint32_t)>& test)
{
    std::vector<int> rows;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            if (test(pixels.at(x, y))) {
                rows.push_back(y);
                break;
            }
    return rows;
}

struct TextCase {
    const char* size;
    const char* language;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.size << " " << c.language;
}

std::string caseName(const testing::TestParamInfo<TextCase>& info)
{
    return std::string(info.param.size[0] == '1' ? "Landscape" : "Portrait") + info.param.language;
}

class FilledTextsBinary : public testing::TestWithParam<TextCase> { };

// The bought frame's time left: one line under its icon (which ends at 76), above the status
// bar's lower border (at 93).
TEST_P(FilledTextsBinary, ABoughtFramesTimeLeftIsOneLineUnderItsIcon)
{
    const TextCase& c = GetParam();
    const bool landscape = std::string(c.size) == "1024x768";
    // Under the frame bought (grey in landscape, dotted upright) down into the screen below the bar.
    const PixelBox under = landscape ? PixelBox{430, 77, 546, 110} : PixelBox{310, 77, 426, 110};
    testsupport::TempDir dir;
    const host::Pixels shop = shotOfRun(dir, "shop_timed_frame", c.size, c.language, landscape ? 690 : 790);
    const std::vector<int> rows = rowsOf(shop, under, whiteText);
    ASSERT_FALSE(rows.empty()) << "the time left";
    EXPECT_LT(rows.back(), 93) << "letters across the bar's border";
    EXPECT_LE(rows.back() - rows.front(), 14) << "one line";
}

// The restore box's first button: its text keeps off the button's edges.
TEST_P(FilledTextsBinary, TheRestoreButtonsTextKeepsOffItsEdges)
{
    const TextCase& c = GetParam();
    const bool landscape = std::string(c.size) == "1024x768";
    // The left button of the default box, without its rounded ends.
    const PixelBox button = landscape ? PixelBox{302, 460, 442, 512} : PixelBox{174, 588, 314, 640};
    testsupport::TempDir dir;
    const host::Pixels box = shotOfRun(dir, "mana_shop_restore", c.size, c.language, 300);
    const std::vector<int> columns = columnsOf(box, button, whiteText);
    ASSERT_FALSE(columns.empty()) << "the button's text";
    EXPECT_GE(columns.front(), button.x0 + 6) << "the text at the button's left edge";
    EXPECT_LE(columns.back(), button.x1 - 7) << "the text at the button's right edge";
}

// The box before the second garden: the skip text, the mana icon and the price stand apart.
TEST_P(FilledTextsBinary, TheSkipTextAndPriceStandApartFromTheManaIcon)
{
    const TextCase& c = GetParam();
    const bool landscape = std::string(c.size) == "1024x768";
    // The right button's line, within its rim.
    const PixelBox line = landscape ? PixelBox{548, 500, 756, 552} : PixelBox{420, 628, 628, 680};
    testsupport::TempDir dir;
    std::string save =
        testsupport::readFileBytes(testsupport::dataDir() / "linux" / "flow" / "main_game_2_open_save.xml");
    const std::string opened = "<CanOpened value=\"1\" />";
    save.replace(save.find(opened), opened.size(), "<CanOpened value=\"0\" />");
    const host::Pixels box = shotOfRun(dir, "second_garden_skip", c.size, c.language, landscape ? 320 : 360,
                                       {{"main_game_2_save.xml", save}});
    // White and the price's yellow.
    const auto light = [](std::uint32_t p) { return gamerun::channel(p, 0) > 0xD0 && gamerun::channel(p, 1) > 0xD0; };
    const std::vector<int> letters = columnsOf(box, line, light);
    const std::vector<int> icon = columnsOf(box, line, manaBlue);
    ASSERT_FALSE(letters.empty()) << "the skip text and price";
    ASSERT_FALSE(icon.empty()) << "the mana icon";
    const int iconLeft = icon.front();
    const int iconRight = icon.back();
    for (int x : letters)
        if (x < iconLeft || x > iconRight)
            EXPECT_TRUE(x < iconLeft - 4 || x > iconRight + 4)
                << "letters at column " << x << " against the icon at " << iconLeft << "-" << iconRight;
}

// The main menu's mana counter: its icon's ring keeps off the number's first digit.
TEST_P(FilledTextsBinary, TheManaCountersIconKeepsOffTheNumber)
{
    const TextCase& c = GetParam();
    const bool landscape = std::string(c.size) == "1024x768";
    const PixelBox counter = landscape ? PixelBox{744, 20, 1004, 60} : PixelBox{488, 20, 748, 60};
    testsupport::TempDir dir;
    // The replay's first frames: the main menu, its buttons flown in.
    const host::Pixels menu = shotOfRun(dir, "mana_shop_restore", c.size, c.language, 70);
    const std::vector<int> icon = columnsOf(menu, counter, manaBlue);
    ASSERT_FALSE(icon.empty()) << "the mana icon";
    std::vector<int> digits;
    for (int x : columnsOf(menu, counter, whiteText))
        if (x > icon.back())
            digits.push_back(x);
    ASSERT_FALSE(digits.empty()) << "the number";
    EXPECT_GT(digits.front(), icon.back() + 5) << "the icon's ring against the first digit";
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, FilledTextsBinary,
                         testing::Values(TextCase{"1024x768", "EN"}, TextCase{"1024x768", "DE"},
                                         TextCase{"768x1024", "EN"}, TextCase{"768x1024", "DE"}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    Shapes, GermanTextsBinary,
    testing::Values(Shape{"1024x768", {112, 322, 170, 342}, {{840, 262, 880, 275}, {344, 603, 420, 620}}},
                    Shape{"768x1024", {357, 312, 415, 332}, {{584, 336, 620, 352}}}));

} // namespace
