// The swap game reached in the game binary by replayed touches (the input files are in
// tests/data/linux/input), in both window shapes: the mini-games menu opens its screen, the
// field fills from the left column, the startup step shows, a swipe reacts and the result
// shows at the target cell, the field refills, and the back button, there at every moment,
// leaves with the run saved; three texts in a row each go in turn (seed 7). On prepared saves:
// a swipe that does not react, a field without pairs, and the element that completes the first
// level, also from a score near the top of its type.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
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

// The key colours of the element pictures, but those near the colours of the field's well
// (from its top to its bottom), which cannot be told from it.
std::map<std::string, std::uint32_t> fieldKeyColours()
{
    return gamerun::elementKeyColoursApartFrom({0x2A3656u, 0x1F283Fu, 0x141A2Cu});
}

// Cells in window pixels: the game widget's field of 64-unit cells from (4, 35), drawn at the
// widget's scale from its place.
struct Field {
    double left, top, scale;

    int x(int column) const { return static_cast<int>(left + scale * (36 + 64 * column)); }
    int y(int row) const { return static_cast<int>(top + scale * (67 + 64 * row)); }
    // The element whose key colour covers most of the upper middle of a cell's picture, or ""
    // when none covers a quarter of it.
    std::string tile(const host::Pixels& pixels, const std::map<std::string, std::uint32_t>& keys, int column,
                     int row) const
    {
        return portraitrun::elementByKeyColour(pixels, keys,
                                               ofRectangle(static_cast<float>(x(column) - 16 * scale),
                                                           static_cast<float>(y(row) - 20 * scale),
                                                           static_cast<float>(32 * scale),
                                                           static_cast<float>(24 * scale)));
    }
    // Around the line of the "no reactions" text, over the middle of the field.
    ofRectangle middleLine() const
    {
        return ofRectangle(static_cast<float>(left + scale * (196 - 88)), static_cast<float>(top + scale * (259 - 9)),
                           static_cast<float>(scale * 176), static_cast<float>(scale * 18));
    }
    // A column's cells from a row down.
    gamerun::PixelBox cells(int column, int row, int rows) const
    {
        return {x(column) - 30, y(row) - 30, x(column) + 30, y(row + rows - 1) + 30};
    }
};

constexpr Field kWideField{16, 30, 1.45};
constexpr Field kUprightField{51, 30, 1.7};

// Runs the game from the mini-games menu on the input file "NAME_SIZE.txt" and fails on the log's
// faults; the screenshots go to dir/f<N>.png.
GameRun playBejoined(const testsupport::TempDir& dir, const std::string& name, const std::string& size, int frames,
                     std::initializer_list<int> shots)
{
    const std::string input = (testsupport::dataDir() / "linux" / "input" / (name + "_" + size + ".txt")).string();
    GameRun run = runGame(dir, "--frames " + std::to_string(frames) + " --seed 1 --log notice --size " + size +
                                   " --input '" + input + "'" + gamerun::screenshotFlags(dir, shots));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    return run;
}

// The save of a player who bought the swap game and has not played it yet: the game ships
// locked, and buying it is the mini-games menu's test.
void writeBoughtSave(const testsupport::TempDir& dir)
{
    std::filesystem::create_directories(dir.path() / "docs");
    std::ofstream(dir.path() / "docs" / "bejoined_save.xml")
        << "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\" version=\"1.0.0\">\n"
           "<Unlocked value=\"1\"/>\n</Save>\n";
}

// The game's save file, as the run left it.
std::string savedGame(const testsupport::TempDir& dir)
{
    std::ifstream file(dir.path() / "docs" / "bejoined_save.xml");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Shape {
    const char* name;
    const char* size;
    Field field;
    ofRectangle panel;      // the tutorial panel's inside, clear of its text
    gamerun::PixelBox line; // the panel's text
    ofRectangle back;       // the back button's face
    ofRectangle score;      // the score's value, on the tool bar
};

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     kWideField,
     {632, 124, 360, 40},
     {620, 200, 1004, 320},
     {636, 670, 40, 20},
     {616, 150, 120, 56}},
    {"Portrait",
     "768x1024",
     kUprightField,
     {150, 876, 560, 18},
     {140, 900, 736, 990},
     {48, 918, 40, 20},
     {140, 910, 120, 56}},
};

class BejoinedBinary : public testing::TestWithParam<Shape> { };

TEST_P(BejoinedBinary, FillTutorialReactingSwipeRefillAndSavedBack)
{
    const Shape& shape = GetParam();
    const Field& field = shape.field;
    const auto keys = fieldKeyColours();
    ASSERT_TRUE(keys.contains("Steam"));
    testsupport::TempDir dir;
    writeBoughtSave(dir);
    const GameRun run = playBejoined(dir, "bejoined_play", shape.size, 890, {285, 410, 469, 550, 630, 770, 885});
    ASSERT_EQ(run.exitCode, 0);
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: MiniGamesMenu");
    lines.next("screen requested: Bejoined");
    lines.next("screen shown: Bejoined");
    lines.next("screen shown: MiniGamesMenu");

    // The field fills from the left column, bottom tile first: column 0 is full while the
    // bottom of column 5 is still empty.
    const host::Pixels filling = shot(dir, 285);
    for (int row = 0; row < 7; ++row)
        EXPECT_NE(field.tile(filling, keys, 0, row), "") << "column 0, row " << row;
    EXPECT_EQ(field.tile(filling, keys, 5, 6), "") << "column 5 still empty";

    // Settled: every cell holds an element, and the startup text shows in its panel.
    const host::Pixels settled = shot(dir, 469);
    int filled = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row)
            filled += field.tile(settled, keys, column, row).empty() ? 0 : 1;
    EXPECT_GE(filled, 40);
    EXPECT_EQ(field.tile(settled, keys, 1, 1), "Fire");
    EXPECT_EQ(field.tile(settled, keys, 1, 2), "Water");
    const auto parchment = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 200 && portraitrun::channel(p, 1) > 190 && portraitrun::channel(p, 2) > 170;
    };
    EXPECT_GT(portraitrun::share(settled, shape.panel, parchment), 0.6) << "the tutorial panel";
    // Earlier, with the text already in, the startup step's pair (Water and Cloud in row 2,
    // columns 4 and 5) was pulsing, and nothing else.
    const host::Pixels pulsing = shot(dir, 410);
    EXPECT_GT(portraitrun::share(pulsing, shape.panel, parchment), 0.6) << "the startup text";
    const gamerun::PixelBox hinted{field.x(4) - 30, field.y(2) - 30, field.x(5) + 30, field.y(2) + 30};
    EXPECT_GT(gamerun::changedShare(settled, pulsing, hinted), 0.05) << "the pair pulses";
    EXPECT_LT(gamerun::changedShare(settled, pulsing, field.cells(1, 1, 2)), 0.01);

    // Swiping a reacting pair brings the next text into the panel.
    const host::Pixels matched = shot(dir, 550);
    EXPECT_GT(portraitrun::share(matched, shape.panel, parchment), 0.6) << "the match text";
    EXPECT_GT(gamerun::changedShare(settled, matched, shape.line), 0.02) << "another text than the startup one";

    // The swipe of Fire down onto Water: Steam pops in at Water's cell, Fire's cell is empty.
    const host::Pixels reacted = shot(dir, 630);
    EXPECT_EQ(field.tile(reacted, keys, 1, 2), "Steam");
    EXPECT_EQ(field.tile(reacted, keys, 1, 1), "");

    // Refilled, the tutorial gone and the tool bar with the score back in its place.
    const host::Pixels refilled = shot(dir, 770);
    EXPECT_NE(field.tile(refilled, keys, 1, 1), "");
    EXPECT_NE(field.tile(refilled, keys, 1, 2), "");
    EXPECT_LT(portraitrun::share(refilled, shape.panel, parchment), 0.05);
    const auto gold = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 220 && portraitrun::channel(p, 1) > 200 && portraitrun::channel(p, 2) < 160;
    };
    EXPECT_GT(portraitrun::share(refilled, shape.score, gold), 0.05) << "the score";
    EXPECT_LT(portraitrun::share(settled, shape.score, gold), 0.01) << "the tool bar made way for the text";

    // The back button stays through the tutorial's texts: a way back at every moment.
    for (const host::Pixels* frame : {&filling, &pulsing, &settled, &matched, &reacted, &refilled})
        EXPECT_GT(shareNear(*frame, shape.back, 0xF0901E, 60), 0.5) << "the back button";

    // Leaving saved the run into the game's save file.
    const std::string save = savedGame(dir);
    EXPECT_NE(save.find("version = 1.0"), std::string::npos) << save;
    EXPECT_NE(save.find("score = 10;"), std::string::npos) << save;
    EXPECT_NE(save.find("openedElements = Fire,Water,Earth,Air,"), std::string::npos) << save;
}

// Seed 7: the swipe of the startup step's pair matches, opens a new element and clears a line,
// so three auto-hiding texts follow one another. Each hide's end asks for the next hide while
// the panel's controller is still playing; that request was lost, the second text stayed for
// good, the field ran slowed down and the tool bar never came back. Now each text goes, the
// tool bar returns, and the back button stays throughout.
TEST_P(BejoinedBinary, AutoHidingTextsFollowOneAnotherAndTheToolBarReturns)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    writeBoughtSave(dir);
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("bejoined_chain_") + shape.size + ".txt")).string();
    const GameRun run =
        runGame(dir, std::string("--frames 2010 --seed 7 --log notice --size ") + shape.size + " --input '" + input +
                         "'" + gamerun::screenshotFlags(dir, {800, 1000, 1200, 1400, 2000}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    const auto parchment = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 200 && portraitrun::channel(p, 1) > 190 && portraitrun::channel(p, 2) > 170;
    };
    const auto gold = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 220 && portraitrun::channel(p, 1) > 200 && portraitrun::channel(p, 2) < 160;
    };
    const host::Pixels match = shot(dir, 800);
    const host::Pixels newElement = shot(dir, 1000);
    const host::Pixels lineClear = shot(dir, 1200);
    for (const host::Pixels* text : {&match, &newElement, &lineClear})
        EXPECT_GT(portraitrun::share(*text, shape.panel, parchment), 0.6) << "a text in the panel";
    EXPECT_GT(gamerun::changedShare(match, newElement, shape.line), 0.02) << "the new element's text";
    EXPECT_GT(gamerun::changedShare(newElement, lineClear, shape.line), 0.02) << "the line clear's text";
    for (const int frame : {1400, 2000}) {
        const host::Pixels after = shot(dir, frame);
        EXPECT_LT(portraitrun::share(after, shape.panel, parchment), 0.05) << "the texts have gone, frame " << frame;
        EXPECT_GT(portraitrun::share(after, shape.score, gold), 0.05) << "the tool bar is back, frame " << frame;
        EXPECT_GT(shareNear(after, shape.back, 0xF0901E, 60), 0.5) << "the back button, frame " << frame;
    }
    for (const host::Pixels* text : {&match, &newElement, &lineClear})
        EXPECT_GT(shareNear(*text, shape.back, 0xF0901E, 60), 0.5) << "the back button during the texts";
}

// Leaving saved the run; the next start of the binary shows the saved field at once, each
// element in its saved cell, while a new game's field is still falling in.
TEST(BejoinedResumeBinary, TheNextStartRestoresTheSavedField)
{
    const Field& field = kWideField;
    const auto keys = fieldKeyColours();
    testsupport::TempDir dir;
    writeBoughtSave(dir);
    // The daily bonus box, due at the next start after the first game's reactions, would stand
    // over the menu on the way back into the game.
    std::ofstream(dir.path() / "docs" / "config.txt") << "social_net_db_enabled 0\n";
    const auto input = [](const char* name) { return (testsupport::dataDir() / "linux" / "input" / name).string(); };
    const GameRun first =
        runGame(dir, "--frames 890 --seed 1 --log notice --input '" + input("bejoined_play_1024x768.txt") + "'");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string save = savedGame(dir);
    const std::size_t from = save.find("fieldContents = ");
    ASSERT_NE(from, std::string::npos) << save;
    const std::string cells = save.substr(from + 16, save.find(';', from) - from - 16);
    std::vector<std::string> names;
    std::stringstream list(cells);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    ASSERT_EQ(names.size(), 42u) << cells;

    const GameRun second =
        runGame(dir, "--frames 300 --seed 3 --log notice --input '" + input("bejoined_reopen_1024x768.txt") + "'" +
                         gamerun::screenshotFlags(dir, {285}));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const host::Pixels reopened = shot(dir, 285);
    int same = 0;
    int known = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row) {
            const std::string& saved = names[static_cast<std::size_t>(column * 7 + row)];
            if (!keys.contains(saved))
                continue;
            ++known;
            same += field.tile(reopened, keys, column, row) == saved ? 1 : 0;
        }
    EXPECT_GE(known, 30);
    EXPECT_EQ(same, known);
    EXPECT_NE(field.tile(reopened, keys, 5, 6), "") << "no new game falling in";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, BejoinedBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// Runs on a prepared save. Its field holds six elements that react with nothing, in diagonal
// stripes, with the given cells overridden; every tutorial text has been shown, so nothing
// slows the field down.
const char* const kInert[] = {"Flame", "Turtle", "Crystal", "Whale", "Butterfly", "Cake"};

std::string inertAt(int column, int row)
{
    return kInert[(column + 2 * row) % 6];
}

struct PreparedShape {
    const char* name;
    const char* size;
    Field field;
    gamerun::PixelBox scoreValue; // the tool bar's score value
    ofPoint continueButton;       // the level-up box's button
};

const PreparedShape kPreparedShapes[] = {
    {"Landscape", "1024x768", kWideField, {616, 150, 1008, 206}, {512, 505}},
    {"Portrait", "768x1024", kUprightField, {140, 910, 420, 966}, {384, 633}},
};

class BejoinedPreparedBinary : public testing::TestWithParam<PreparedShape> {
protected:
    void writeSave(const std::map<std::pair<int, int>, std::string>& cells, const std::vector<std::string>& opened,
                   std::int32_t score = 500)
    {
        std::string field;
        for (int column = 0; column < 6; ++column)
            for (int row = 0; row < 7; ++row) {
                const auto set = cells.find({column, row});
                field += (field.empty() ? "" : ",") + (set != cells.end() ? set->second : inertAt(column, row));
            }
        std::string names;
        for (const std::string& name : opened)
            names += (names.empty() ? "" : ",") + name;
        std::filesystem::create_directories(dir.path() / "docs");
        std::ofstream(dir.path() / "docs" / "bejoined_save.xml")
            << "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\" version=\"1.0.0\">\n"
            << "<Properties><Property key=\"userData\">fieldContents = " << field
            << ";level = 0;openedElements = " << names << ";score = " << score
            << ";tutorial_chain = 1;tutorial_match = 1;tutorial_new_element = 1;tutorial_nomatch = 1;"
               "tutorial_rockz = 1;tutorial_startup = 1;version = 1.0;</Property></Properties>\n"
               "<Unlocked value=\"1\"/>\n</Save>\n";
    }

    void play(const std::string& input, int frames, std::initializer_list<int> shots)
    {
        const GameRun run = playBejoined(dir, input, GetParam().size, frames, shots);
        ASSERT_EQ(run.exitCode, 0);
        Lines lines(run.output);
        lines.next("screen shown: Bejoined");
    }

    const std::map<std::string, std::uint32_t> keys = fieldKeyColours();
    testsupport::TempDir dir;
    const Field& field = GetParam().field;
};

std::vector<std::string> basicsAnd(std::initializer_list<const char*> more)
{
    std::vector<std::string> names{"Fire", "Water", "Earth", "Air"};
    names.insert(names.end(), std::begin(kInert), std::end(kInert));
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

// Butterfly in column 2, row 1 is swiped down onto Flame: they bump, wobble and are back in
// their own cells 0.375 s after the swipe began (frame 251).
TEST_P(BejoinedPreparedBinary, ASwipeThatDoesNotReactReturnsBothTiles)
{
    writeSave({{{5, 5}, "Fire"}, {{5, 6}, "Water"}}, basicsAnd({}));
    play("bejoined_nomatch", 360, {315, 326, 336, 346});
    const host::Pixels before = shot(dir, 315);
    ASSERT_EQ(field.tile(before, keys, 2, 1), "Butterfly");
    ASSERT_EQ(field.tile(before, keys, 2, 2), "Flame");
    EXPECT_EQ(field.tile(before, keys, 5, 5), "Fire") << "the saved field";

    const host::Pixels moving = shot(dir, 326);
    EXPECT_EQ(field.tile(moving, keys, 2, 1), "") << "Butterfly has left its cell";
    EXPECT_GT(gamerun::changedShare(before, moving, field.cells(2, 1, 2)), 0.2);
    const host::Pixels wobbling = shot(dir, 336);
    EXPECT_GT(gamerun::changedShare(before, wobbling, field.cells(2, 1, 2)), 0.05) << "still moving at 0.25 s";

    const host::Pixels back = shot(dir, 346);
    EXPECT_EQ(field.tile(back, keys, 2, 1), "Butterfly");
    EXPECT_EQ(field.tile(back, keys, 2, 2), "Flame");
    EXPECT_LT(gamerun::changedShare(before, back, field.cells(2, 1, 2)), 0.01) << "both at rest in their cells";
}

// No neighbours react: "no reactions" shows over the field, the tiles spin away column by
// column from the left, and the field refills from the opened elements that react.
TEST_P(BejoinedPreparedBinary, AFieldWithoutPairsSpinsAwayAndRefills)
{
    writeSave({}, basicsAnd({}));
    play("bejoined_reshuffle", 590, {270, 580});
    const auto white = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 235 && portraitrun::channel(p, 1) > 235 && portraitrun::channel(p, 2) > 235;
    };
    const host::Pixels clearing = shot(dir, 270);
    const host::Pixels refilled = shot(dir, 580);
    // The white text over the field's middle, where the tiles' white rims meet too: whiter
    // while it shows than once the field has refilled.
    const double text = portraitrun::share(clearing, field.middleLine(), white);
    EXPECT_GT(text, 0.1) << "the no-reactions text";
    EXPECT_GT(text, portraitrun::share(refilled, field.middleLine(), white) + 0.08) << "the text has gone";
    for (int row = 0; row < 7; ++row) {
        EXPECT_NE(field.tile(clearing, keys, 0, row), inertAt(0, row)) << "column 0 spun away, row " << row;
        EXPECT_EQ(field.tile(clearing, keys, 5, row), inertAt(5, row)) << "column 5 not yet, row " << row;
    }

    const std::set<std::string> basics{"Fire", "Water", "Earth", "Air"};
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row)
            EXPECT_TRUE(basics.contains(field.tile(refilled, keys, column, row)))
                << column << "," << row << ": " << field.tile(refilled, keys, column, row);
}

// 29 elements opened: Fire swiped onto Water opens Steam, the 30th. Once the field has
// refilled it spins away, the level-up box tells the next goal, and Continue lets the refilled
// field fall in.
TEST_P(BejoinedPreparedBinary, TheThirtiethElementEndsTheLevelAndContinueRefills)
{
    writeSave({{{2, 1}, "Fire"}, {{2, 2}, "Water"}},
              basicsAnd({"Tavern", "Wave", "Pearl", "Sail", "Anchor", "Supper", "Firework", "Snowflake", "Sledge",
                         "Fir", "Candle", "Book", "Chicken", "Frog", "Snake", "Lizard", "Mushroom", "Cactus",
                         "Forest"}));
    play("bejoined_levelup", 730, {315, 340, 470, 560, 725});
    const host::Pixels before = shot(dir, 315);
    ASSERT_EQ(field.tile(before, keys, 2, 1), "Fire");
    ASSERT_EQ(field.tile(before, keys, 2, 2), "Water");
    EXPECT_EQ(field.tile(shot(dir, 340), keys, 2, 2), "Steam") << "the result at the target cell";

    const host::Pixels clearing = shot(dir, 470);
    int leftGone = 0;
    for (int row = 0; row < 7; ++row)
        leftGone += field.tile(clearing, keys, 0, row).empty() ? 1 : 0;
    EXPECT_EQ(leftGone, 7) << "column 0 has spun away";
    int rightThere = 0;
    for (int row = 0; row < 7; ++row)
        rightThere += field.tile(clearing, keys, 5, row).empty() ? 0 : 1;
    EXPECT_GE(rightThere, 5) << "column 5 still there";

    // The box: parchment with two lines of dark text (the level-up title and the first
    // level's info) and a green button.
    const ofPoint button = GetParam().continueButton;
    const host::Pixels box = shot(dir, 560);
    const auto dark = [](int, int, std::uint32_t p) { return portraitrun::channel(p, 0) < 110; };
    const auto green = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 1) > portraitrun::channel(p, 0) + 40 &&
               portraitrun::channel(p, 1) > portraitrun::channel(p, 2) + 40;
    };
    EXPECT_GT(shareNear(box, {button.x - 200, button.y - 128, 60, 16}, 0xEBDDBC, 20), 0.8) << "parchment";
    EXPECT_GT(portraitrun::share(box, {button.x - 45, button.y - 158, 90, 20}, dark), 0.05) << "the title";
    EXPECT_LT(portraitrun::share(box, {button.x - 160, button.y - 158, 80, 20}, dark), 0.01) << "a short title";
    EXPECT_GT(portraitrun::share(box, {button.x - 110, button.y - 110, 220, 20}, dark), 0.05) << "the info line";
    EXPECT_GT(portraitrun::share(box, {button.x - 80, button.y - 12, 160, 24}, green), 0.5) << "Continue";

    // Continue: the box goes and the new field falls in.
    const host::Pixels after = shot(dir, 725);
    EXPECT_LT(portraitrun::share(after, {button.x - 80, button.y - 12, 160, 24}, green), 0.05);
    int filled = 0;
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row < 7; ++row)
            filled += field.tile(after, keys, column, row).empty() ? 0 : 1;
    EXPECT_EQ(filled, 42);
    const std::string save = savedGame(dir);
    EXPECT_NE(save.find("level = 1;"), std::string::npos) << save;
    EXPECT_NE(save.find("score = 610;"), std::string::npos) << save;
    EXPECT_NE(save.find(",Steam"), std::string::npos) << save;
}

// The same level's end from a score 100 short of the top of its type: the new element's 100
// points and the chain's reach it and stop there, where the sum once wrapped to a negative
// score on the tool bar and in the save.
TEST_P(BejoinedPreparedBinary, AScoreNearTheTopStopsThere)
{
    writeSave({{{2, 1}, "Fire"}, {{2, 2}, "Water"}},
              basicsAnd({"Tavern", "Wave", "Pearl", "Sail", "Anchor", "Supper", "Firework", "Snowflake", "Sledge",
                         "Fir", "Candle", "Book", "Chicken", "Frog", "Snake", "Lizard", "Mushroom", "Cactus",
                         "Forest"}),
              2147483547);
    play("bejoined_levelup", 730, {725});
    const std::string save = savedGame(dir);
    EXPECT_NE(save.find("score = 2147483647;"), std::string::npos) << save;
    EXPECT_NE(save.find("bestScore\">2147483647<"), std::string::npos) << save;
    // The tool bar's score: ten gold digits, as wide as the top of the type, with no sign.
    const gamerun::PixelBox value = GetParam().scoreValue;
    const host::Pixels after = shot(dir, 725);
    int right = value.x0;
    for (int y = value.y0; y < value.y1; ++y)
        for (int x = value.x0; x < value.x1; ++x)
            if (portraitrun::channel(after.at(x, y), 0) > 220 && portraitrun::channel(after.at(x, y), 1) > 200 &&
                portraitrun::channel(after.at(x, y), 2) < 160)
                right = std::max(right, x);
    EXPECT_GT(right - value.x0, 150) << "ten digits";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, BejoinedPreparedBinary, testing::ValuesIn(kPreparedShapes),
                         [](const testing::TestParamInfo<PreparedShape>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
