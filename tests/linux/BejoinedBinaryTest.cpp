// The swap game reached in the game binary by replayed touches (the input files are in
// tests/data/linux/input), in both window shapes: the play menu's entry opens its screen, the
// field fills from the left column, the startup step shows, a swipe reacts and the result
// shows at the target cell, the field refills, and the back button leaves with the run saved.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;
using portraitrun::shareNear;

host::Pixels shot(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

// The element whose key colour covers most of a box around a point, or "" when none covers
// a quarter of it.
std::string tileAt(const host::Pixels& pixels, const std::map<std::string, std::uint32_t>& keys, int x, int y)
{
    return portraitrun::elementByKeyColour(pixels, keys,
                                           ofRectangle(static_cast<float>(x - 16), static_cast<float>(y - 20), 32.0f,
                                                       24.0f));
}

// Cells in window pixels: the game widget at (16, 40), its field from (4, 35), 64 px cells.
int cellX(int column)
{
    return 52 + 64 * column;
}
int cellY(int row)
{
    return 107 + 64 * row;
}

struct Shape {
    const char* name;
    const char* size;
    ofRectangle panel; // the tutorial panel's inside
    ofRectangle back;  // the back button's face
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", {460, 400, 500, 40}, {60, 660, 40, 20}},
    {"Portrait", "768x1024", {60, 700, 600, 40}, {48, 920, 40, 20}},
};

class BejoinedBinary : public testing::TestWithParam<Shape> { };

TEST_P(BejoinedBinary, FillTutorialReactingSwipeRefillAndSavedBack)
{
    const Shape& shape = GetParam();
    const auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    ASSERT_TRUE(keys.contains("Steam"));
    testsupport::TempDir dir;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("bejoined_play_") + shape.size + ".txt")).string();
    const GameRun run =
        runGame(dir, std::string("--frames 820 --seed 1 --log notice --size ") + shape.size + " --input '" + input +
                         "'" + gamerun::screenshotFlags(dir, {215, 399, 560, 700, 815}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        if (line.find("Audio cannot be opened") == std::string::npos)
            ADD_FAILURE() << line;
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen requested: Bejoined");
    lines.next("screen shown: Bejoined");
    lines.next("screen shown: PlayMenu");

    // The field fills from the left column, bottom tile first: column 0 is full while the
    // bottom of column 5 is still empty.
    const host::Pixels filling = shot(dir, 215);
    for (int row = 0; row < 7; ++row)
        EXPECT_NE(tileAt(filling, keys, cellX(0), cellY(row)), "") << "column 0, row " << row;
    EXPECT_EQ(tileAt(filling, keys, cellX(5), cellY(6)), "") << "column 5 still empty";

    // Settled: every cell holds an element, and the startup text shows in its panel.
    const host::Pixels settled = shot(dir, 399);
    int filled = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row)
            filled += tileAt(settled, keys, cellX(column), cellY(row)).empty() ? 0 : 1;
    EXPECT_GE(filled, 40);
    EXPECT_EQ(tileAt(settled, keys, cellX(2), cellY(1)), "Fire");
    EXPECT_EQ(tileAt(settled, keys, cellX(2), cellY(2)), "Water");
    const auto parchment = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 200 && portraitrun::channel(p, 1) > 190 && portraitrun::channel(p, 2) > 170;
    };
    EXPECT_GT(portraitrun::share(settled, shape.panel, parchment), 0.6) << "the tutorial panel";

    // The swipe of Fire down onto Water: Steam pops in at Water's cell, Fire's cell is empty.
    const host::Pixels reacted = shot(dir, 560);
    EXPECT_EQ(tileAt(reacted, keys, cellX(2), cellY(2)), "Steam");
    EXPECT_EQ(tileAt(reacted, keys, cellX(2), cellY(1)), "");

    // Refilled, the tutorial gone and the tool bar's back button back.
    const host::Pixels refilled = shot(dir, 700);
    EXPECT_NE(tileAt(refilled, keys, cellX(2), cellY(1)), "");
    EXPECT_NE(tileAt(refilled, keys, cellX(2), cellY(2)), "");
    EXPECT_LT(portraitrun::share(refilled, shape.panel, parchment), 0.05);
    EXPECT_GT(shareNear(refilled, shape.back, 0xF0901E, 60), 0.5) << "the back button";

    // Leaving saved the run into the game's save file.
    std::ifstream file(dir.path() / "docs" / "bejoined_save.xml");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("version = 1.0"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("score = 10;"), std::string::npos) << text.str();
}

// Leaving saved the run; the next start of the binary shows the saved field at once, each
// element in its saved cell, while a new game's field is still falling in.
TEST(BejoinedResumeBinary, TheNextStartRestoresTheSavedField)
{
    const auto keys =
        testsupport::keyColours(testsupport::resourcesDir() / "resolution" / "1024x768" / "elements" / "elements.xml");
    testsupport::TempDir dir;
    const auto input = [](const char* name) { return (testsupport::dataDir() / "linux" / "input" / name).string(); };
    const GameRun first =
        runGame(dir, "--frames 820 --seed 1 --log notice --input '" + input("bejoined_play_1024x768.txt") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::ifstream file(dir.path() / "docs" / "bejoined_save.xml");
    std::stringstream text;
    text << file.rdbuf();
    const std::string save = text.str();
    const std::size_t from = save.find("fieldContents = ");
    ASSERT_NE(from, std::string::npos) << save;
    const std::string cells = save.substr(from + 16, save.find(';', from) - from - 16);
    std::vector<std::string> names;
    std::stringstream list(cells);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    ASSERT_EQ(names.size(), 42u) << cells;

    const GameRun second =
        runGame(dir, "--frames 230 --seed 3 --log notice --input '" + input("bejoined_reopen_1024x768.txt") + "'" +
                         gamerun::screenshotFlags(dir, {215}));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const host::Pixels reopened = shot(dir, 215);
    int same = 0;
    int known = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row) {
            const std::string& saved = names[static_cast<std::size_t>(column * 7 + row)];
            if (!keys.contains(saved))
                continue;
            ++known;
            same += tileAt(reopened, keys, cellX(column), cellY(row)) == saved ? 1 : 0;
        }
    EXPECT_GE(known, 30);
    EXPECT_EQ(same, known);
    EXPECT_NE(tileAt(reopened, keys, cellX(5), cellY(6)), "") << "no new game falling in";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, BejoinedBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
