// The falling game reached in the game binary by replayed touches (the input files are in
// tests/data/linux/input), in both window shapes: the mini-games menu's play button opens its
// screen with the field, the queue's slots and the swap button, and its back button returns to
// that menu.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/KeyColours.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;
using portraitrun::shareNear;

host::Pixels frameOf(const testsupport::TempDir& dir, int frame)
{
    return gamerun::readShot(dir, frame);
}

std::string inputFile(const std::string& name)
{
    return (testsupport::dataDir() / "linux" / "input" / name).string();
}

// The pictures of tools/make_minigame_pictures.py: the swap button's face, the play button's
// face; the field's panel over the background.
constexpr std::uint32_t kSwapFace = 0xF0901E;
constexpr std::uint32_t kPlayFace = 0x3C6AA8;

// The element whose key colour covers most of a box (40 x 40 around a point), or "" when none
// covers a quarter of it.
std::string elementAt(const host::Pixels& pixels, const std::map<std::string, std::uint32_t>& keys, int x, int y,
                      int half = 20)
{
    return portraitrun::elementByKeyColour(pixels, keys,
                                           ofRectangle(static_cast<float>(x - half), static_cast<float>(y - half),
                                                       static_cast<float>(2 * half), static_cast<float>(2 * half)));
}

// The key colours of the element pictures, but those near the colours of the field's well
// (from its top to its bottom), which cannot be told from it.
std::map<std::string, std::uint32_t> fieldKeyColours()
{
    return gamerun::elementKeyColoursApartFrom({0x2A3656u, 0x1F283Fu, 0x141A2Cu, 0x11172Au});
}

// The game widget's own units drawn at its scale from its place in the window: its cells are
// centred at (30 + 52c, 74 + 52r) in those units.
struct Field {
    double left, top, scale;

    int x(int column) const { return static_cast<int>(left + scale * (30 + 52 * column)); }
    int y(int row) const { return static_cast<int>(top + scale * (74 + 52 * row)); }
    int units(double length) const { return static_cast<int>(scale * length); }
    // A rectangle given in the widget's units, in window pixels.
    ofRectangle box(float x, float y, float width, float height) const
    {
        return ofRectangle(static_cast<float>(left + scale * x), static_cast<float>(top + scale * y),
                           static_cast<float>(scale * width), static_cast<float>(scale * height));
    }
};

constexpr Field kWideField{10, -44, 1.75};
constexpr Field kUprightField{96, -6, 1.8};

struct Shape {
    const char* name;
    const char* size;
    // The game's icon on the mini-games menu, the swap button's face, the front slot's plate;
    // the field.
    ofRectangle entry;
    ofRectangle swap;
    ofRectangle slot;
    Field field;
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", {280, 188, 20, 10}, {607, 530, 8, 12}, {612, 128, 72, 72}, kWideField},
    {"Portrait", "768x1024", {145, 228, 20, 10}, {647, 934, 8, 12}, {52, 806, 72, 72}, kUprightField},
};

class MatchTrixBinary : public testing::TestWithParam<Shape> { };

TEST_P(MatchTrixBinary, MiniGamesMenuOpensTheFallingGameAndBackReturns)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input = inputFile(std::string("matchtrix_open_") + shape.size + ".txt");
    const GameRun run = runGame(dir, std::string("--frames 540 --seed 5 --log notice --size ") + shape.size +
                                         " --input '" + input + "'" + gamerun::screenshotFlags(dir, {200, 450, 539}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: MiniGamesMenu");
    lines.next("screen requested: MatchTrix");
    lines.next("screen shown: MatchTrix");
    lines.next("screen shown: MiniGamesMenu");

    const host::Pixels menu = frameOf(dir, 200);
    EXPECT_GT(shareNear(menu, shape.entry, kPlayFace, 20), 0.8) << "the game's icon on the mini-games menu";

    const host::Pixels game = frameOf(dir, 450);
    EXPECT_GT(shareNear(game, shape.swap, kSwapFace, 20), 0.8) << "the swap button";
    // The next element's slot shows the element that falls next.
    const auto keys = fieldKeyColours();
    EXPECT_NE(elementAt(game, keys, static_cast<int>(shape.slot.x + shape.slot.width / 2),
                        static_cast<int>(shape.slot.y + shape.slot.height / 2 - 8), 24),
              "")
        << "the next element's slot";
    // The field's dark well (nothing has fallen yet on this screen's own, the first help frame
    // stands over part of it), drawn over most of the window's height in landscape and most of
    // its width upright.
    const auto dark = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) < 60 && portraitrun::channel(p, 1) < 70 && portraitrun::channel(p, 2) < 100;
    };
    const ofRectangle well = shape.field.box(10, 60, 290, 340);
    EXPECT_GT(portraitrun::share(game, well, dark), 0.5) << "the field's well";

    const host::Pixels back = frameOf(dir, 539);
    EXPECT_LT(shareNear(back, shape.swap, kSwapFace, 20), 0.05) << "back on the mini-games menu";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

struct PlayShape {
    const char* name;
    const char* size;
    // The centre of the next element's slot (slot 2).
    int slotX, slotY;
    Field field;
};

const PlayShape kPlayShapes[] = {{"Landscape", "1024x768", 648, 164, kWideField},
                                 {"Portrait", "768x1024", 88, 842, kUprightField}};

class MatchTrixPlayBinary : public testing::TestWithParam<PlayShape> { };

// A first start: the help frame at "MT_TUT_01"; three taps start the fall; a drag moves the
// element one column; a flick drops it to the bottom with its trace; a tap swaps the next
// falling element with the one in slot 2.
TEST_P(MatchTrixPlayBinary, TutorialDragFlickAndTapSwap)
{
    const PlayShape& shape = GetParam();
    const Field& field = shape.field;
    const auto keys = fieldKeyColours();
    ASSERT_FALSE(keys.empty());
    testsupport::TempDir dir;
    const std::string input = inputFile(std::string("matchtrix_play_") + shape.size + ".txt");
    const GameRun run =
        runGame(dir, std::string("--frames 590 --seed 1 --log notice --size ") + shape.size + " --input '" + input +
                         "'" + gamerun::screenshotFlags(dir, {290, 395, 415, 476, 565, 580}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);

    // The help frame: its parchment box under the arrow that points at the field's top.
    const host::Pixels help = frameOf(dir, 290);
    const ofRectangle box = field.box(120, 160, 160, 30);
    EXPECT_GT(shareNear(help, box, 0xF8EABE, 30), 0.4) << "the help frame's box";
    EXPECT_GT(shareNear(help, field.box(76, 112, 12, 24), 0xF8A830, 70), 0.5) << "its arrow";

    // Three taps later the box is gone and an element falls in the top row.
    const host::Pixels started = frameOf(dir, 395);
    EXPECT_LT(shareNear(started, box, 0xF8EABE, 30), 0.05);
    int column = -1;
    std::string falling;
    for (int c = 0; c < 6 && column < 0; ++c)
        if (const std::string name =
                elementAt(started, keys, field.x(c), field.y(0) + field.units(13), field.units(20));
            !name.empty()) {
            column = c;
            falling = name;
        }
    ASSERT_GE(column, 0) << "no element falls in the top row";
    ASSERT_LT(column, 5) << "the drag needs a column on the right";

    // The drag of one cell: one column right, the same element.
    const host::Pixels dragged = frameOf(dir, 415);
    EXPECT_EQ(elementAt(dragged, keys, field.x(column + 1), field.y(0) + field.units(13), field.units(20)), falling);
    EXPECT_EQ(elementAt(dragged, keys, field.x(column), field.y(0) + field.units(13), field.units(20)), "");

    // The flick: at the bottom of that column, with the trace above it.
    const host::Pixels dropped = frameOf(dir, 476);
    EXPECT_EQ(elementAt(dropped, keys, field.x(column + 1), field.y(6), field.units(20)), falling);
    // The trace: a streak that fades toward its top, in that column only.
    const auto whitish = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 90 && portraitrun::channel(p, 1) > 90 && portraitrun::channel(p, 2) > 90;
    };
    const auto strip = [&field](int c) { return field.box(static_cast<float>(30 + 52 * c - 5), 130, 10, 180); };
    EXPECT_GT(portraitrun::share(dropped, strip(column + 1), whitish), 0.4) << "the drop's trace";
    EXPECT_LT(portraitrun::share(dropped, strip((column + 4) % 6), whitish), 0.05);

    // A tap swaps: the next element falls and slot 2 shows the one that fell.
    const host::Pixels before = frameOf(dir, 565);
    const host::Pixels after = frameOf(dir, 580);
    const std::string slotBefore = elementAt(before, keys, shape.slotX, shape.slotY, 24);
    const std::string slotAfter = elementAt(after, keys, shape.slotX, shape.slotY, 24);
    ASSERT_FALSE(slotBefore.empty());
    ASSERT_FALSE(slotAfter.empty());
    EXPECT_NE(slotBefore, slotAfter);
    std::string fallingBefore;
    std::string fallingAfter;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 3; ++r) {
            if (fallingBefore.empty())
                fallingBefore = elementAt(before, keys, field.x(c), field.y(r) + field.units(13), field.units(20));
            if (fallingAfter.empty())
                fallingAfter = elementAt(after, keys, field.x(c), field.y(r) + field.units(13), field.units(20));
        }
    EXPECT_EQ(fallingBefore, slotAfter);
    EXPECT_EQ(fallingAfter, slotBefore);
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixPlayBinary, testing::ValuesIn(kPlayShapes),
                         [](const testing::TestParamInfo<PlayShape>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The prepared and played runs in both shapes: the boxes stand in the window's middle, the
// field where it is in both.
struct SavedShape {
    const char* name;
    const char* size;
    // From the box's place at 1024x768 to its place in this shape.
    float boxDx, boxDy;
    Field field;
};

const SavedShape kSavedShapes[] = {{"Landscape", "1024x768", 0, 0, kWideField},
                                   {"Portrait", "768x1024", -128, 128, kUprightField}};

std::string savedShapeName(const testing::TestParamInfo<SavedShape>& info)
{
    return info.param.name;
}

ofRectangle boxPart(const SavedShape& shape, float x, float y, float width, float height)
{
    return ofRectangle(x + shape.boxDx, y + shape.boxDy, width, height);
}

std::string inputFile(const std::string& name, const SavedShape& shape)
{
    return inputFile(name + "_" + shape.size + ".txt");
}

std::string runFlags(const SavedShape& shape, int frames, int seed, const std::string& input)
{
    return "--frames " + std::to_string(frames) + " --seed " + std::to_string(seed) + " --log notice --size " +
           shape.size + " --input '" + inputFile(input, shape) + "'";
}

class MatchTrixResumeBinary : public testing::TestWithParam<SavedShape> { };

// Leaving the game saves its run in the game's "userData"; the next start of the binary opens
// the game where it was left: the landed element in its cell, the help frames done.
TEST_P(MatchTrixResumeBinary, LeavingSavesTheRunAndTheNextStartResumesIt)
{
    const SavedShape& shape = GetParam();
    const Field& field = shape.field;
    const auto keys = fieldKeyColours();
    testsupport::TempDir dir;
    const GameRun first =
        runGame(dir, runFlags(shape, 550, 2, "matchtrix_resume") + gamerun::screenshotFlags(dir, {470}));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    Lines lines(first.output);
    lines.next("screen shown: MatchTrix");
    lines.next("screen shown: MiniGamesMenu");
    const host::Pixels played = frameOf(dir, 470);
    int column = -1;
    std::string landed;
    for (int c = 0; c < 6 && column < 0; ++c)
        if (const std::string name = elementAt(played, keys, field.x(c), field.y(6), field.units(20)); !name.empty()) {
            column = c;
            landed = name;
        }
    ASSERT_GE(column, 0) << "nothing landed on the bottom row";

    std::string saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "docs"))
        if (entry.is_regular_file() && entry.path().filename().string().find("matchtrix") != std::string::npos)
            saved += testsupport::readFileBytes(entry.path().string());
    EXPECT_NE(saved.find("version = 1.6"), std::string::npos) << "no saved run";
    EXPECT_NE(saved.find("tutorial = startup"), std::string::npos) << saved;

    const GameRun second =
        runGame(dir, runFlags(shape, 370, 3, "matchtrix_reopen") + gamerun::screenshotFlags(dir, {369}));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    Lines reopened(second.output);
    reopened.next("screen shown: MatchTrix");
    const host::Pixels resumed = frameOf(dir, 369);
    EXPECT_EQ(elementAt(resumed, keys, field.x(column), field.y(6), field.units(20)), landed);
    EXPECT_LT(shareNear(resumed, field.box(120, 160, 160, 30), 0xF8EABE, 30), 0.05) << "the help frames were passed";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixResumeBinary, testing::ValuesIn(kSavedShapes), savedShapeName);

class MatchTrixGameOverBinary : public testing::TestWithParam<SavedShape> { };

// A saved run whose field is full: the field falls away, the end box tells the score, and
// "Continue" starts the level again from its start: an empty field with a new element falling.
TEST_P(MatchTrixGameOverBinary, FullFieldEndsWithTheScoreBoxAndContinueRestartsTheLevel)
{
    const SavedShape& shape = GetParam();
    const Field& field = shape.field;
    const auto keys = fieldKeyColours();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "matchtrix_full_field_save.xml",
                               dir.path() / "docs" / "matchtrix_save.xml");
    const GameRun run =
        runGame(dir, runFlags(shape, 540, 1, "matchtrix_game_over") + gamerun::screenshotFlags(dir, {270, 450, 539}));
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // First the saved field: elements in every cell of the top row.
    const host::Pixels saved = frameOf(dir, 270);
    for (int column = 0; column < 6; ++column)
        EXPECT_NE(elementAt(saved, keys, field.x(column), field.y(0), field.units(20)), "") << column;

    // The end box over the dimmed screen: its parchment and its green button.
    const host::Pixels over = frameOf(dir, 450);
    EXPECT_GT(shareNear(over, boxPart(shape, 300, 290, 120, 20), 0xEFE2C5, 16), 0.8) << "the end box";
    const auto green = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 1) > portraitrun::channel(p, 0) + 40 &&
               portraitrun::channel(p, 1) > portraitrun::channel(p, 2) + 40;
    };
    EXPECT_GT(portraitrun::share(over, boxPart(shape, 450, 472, 120, 24), green), 0.4) << "its button";
    // The score line: dark text in the box's middle.
    EXPECT_GT(portraitrun::share(over, boxPart(shape, 420, 360, 200, 30),
                                 [](int, int, std::uint32_t p) { return portraitrun::channel(p, 0) < 120; }),
              0.05);

    // Continue: the box is gone, the field is empty below a new falling element.
    const host::Pixels again = frameOf(dir, 539);
    EXPECT_LT(shareNear(again, boxPart(shape, 300, 290, 120, 20), 0xEFE2C5, 16), 0.05);
    for (int row = 3; row < 7; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(elementAt(again, keys, field.x(column), field.y(row), field.units(20)), "")
                << row << "," << column;
    // The falling element steps half a row at a time: on its row's centre or half a row below.
    std::string falling;
    for (int column = 0; column < 6 && falling.empty(); ++column)
        for (int dy : {0, 13})
            if (falling.empty())
                falling = elementAt(again, keys, field.x(column), field.y(0) + field.units(dy), field.units(20));
    EXPECT_NE(falling, "") << "a new element falls";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixGameOverBinary, testing::ValuesIn(kSavedShapes), savedShapeName);

// The mini-games menu's label of the falling game's best score, in each shape.
ofRectangle bestScoreLabel(const SavedShape& shape)
{
    return std::string(shape.size) == "1024x768" ? ofRectangle(92, 378, 400, 48) : ofRectangle(224, 330, 440, 48);
}

// The run of the full field again: after the end box the level starts again from its start's
// 40 points, which are saved; back on the mini-games menu the best score still reads 90 (it
// once showed the saved run's score, and so dropped after every game over).
TEST_P(MatchTrixGameOverBinary, AfterTheGameOverTheMenuShowsTheBestScore)
{
    const SavedShape& shape = GetParam();
    const auto prepared = [](const testsupport::TempDir& dir) {
        std::filesystem::create_directories(dir.path() / "docs");
        std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "matchtrix_full_field_save.xml",
                                   dir.path() / "docs" / "matchtrix_save.xml");
    };
    testsupport::TempDir dir;
    prepared(dir);
    const GameRun run = runGame(dir, runFlags(shape, 710, 1, "matchtrix_best") + gamerun::screenshotFlags(dir, {700}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    Lines lines(run.output);
    lines.next("screen shown: MatchTrix");
    lines.next("screen shown: MiniGamesMenu");
    const std::string saved = testsupport::readFileBytes(dir.path() / "docs" / "matchtrix_save.xml");
    EXPECT_NE(saved.find("score = 40;"), std::string::npos) << "the run starts again from 40: " << saved;
    EXPECT_NE(saved.find("\"bestScore\">90<"), std::string::npos) << saved;

    // The menu before the game, with the saved run's 90 points: the same digits.
    testsupport::TempDir before;
    prepared(before);
    const GameRun first =
        runGame(before, runFlags(shape, 201, 1, "matchtrix_open") + gamerun::screenshotFlags(before, {200}));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const ofRectangle label = bestScoreLabel(shape);
    const gamerun::PixelBox box{static_cast<int>(label.x), static_cast<int>(label.y),
                                static_cast<int>(label.x + label.width), static_cast<int>(label.y + label.height)};
    const host::Pixels after = frameOf(dir, 700);
    const host::Pixels earlier = frameOf(before, 200);
    EXPECT_GT(portraitrun::share(after, label,
                                 [](int, int, std::uint32_t p) {
                                     return portraitrun::channel(p, 0) > 220 && portraitrun::channel(p, 1) > 220 &&
                                            portraitrun::channel(p, 2) > 220;
                                 }),
              0.01)
        << "digits";
    EXPECT_LT(gamerun::changedShare(earlier, after, box), 0.01) << "the best score, 90, as before the game";
}

class MatchTrixLevelUpBinary : public testing::TestWithParam<SavedShape> { };

// Playing on until the tenth element is found: the level-up box with the news of level 2;
// "Continue" closes it and the next level starts on a cleared field.
TEST_P(MatchTrixLevelUpBinary, TheTenthElementFoundShowsTheLevelUpBox)
{
    const SavedShape& shape = GetParam();
    const Field& field = shape.field;
    const auto keys = fieldKeyColours();
    testsupport::TempDir dir;
    const GameRun run =
        runGame(dir, runFlags(shape, 1490, 7, "matchtrix_level_up") + gamerun::screenshotFlags(dir, {1370, 1489}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const host::Pixels box = frameOf(dir, 1370);
    EXPECT_GT(shareNear(box, boxPart(shape, 300, 300, 120, 16), 0xEEE2C4, 16), 0.8) << "the level-up box";
    // Its two lines of news: dark text over the parchment.
    const auto dark = [](int, int, std::uint32_t p) { return portraitrun::channel(p, 0) < 120; };
    EXPECT_GT(portraitrun::share(box, boxPart(shape, 465, 338, 95, 12), dark), 0.05) << "\"Level up!\"";
    EXPECT_GT(portraitrun::share(box, boxPart(shape, 360, 368, 300, 40), dark), 0.05) << "the second level's news";

    std::string saved;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() / "docs"))
        if (entry.path().filename() == "matchtrix_save.xml")
            saved = testsupport::readFileBytes(entry.path().string());
    EXPECT_NE(saved.find("level = 2;"), std::string::npos) << "saved at the level up";

    const host::Pixels next = frameOf(dir, 1489);
    EXPECT_LT(shareNear(next, boxPart(shape, 300, 300, 120, 16), 0xEEE2C4, 16), 0.05) << "the box is closed";
    for (int row = 4; row < 7; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(elementAt(next, keys, field.x(column), field.y(row), field.units(20)), "")
                << row << "," << column;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixLevelUpBinary, testing::ValuesIn(kSavedShapes), savedShapeName);

// The found count's digits: the runs of columns of its value label that hold text (its
// yellow, dimmed or not, over the dark screen), left to right.
struct Glyph {
    int x, width;
};

bool countInk(std::uint32_t p)
{
    return portraitrun::channel(p, 0) > 30 && portraitrun::channel(p, 1) > 25 &&
           portraitrun::channel(p, 0) - portraitrun::channel(p, 2) >= 20;
}

std::vector<Glyph> countGlyphs(const host::Pixels& pixels, const ofRectangle& label)
{
    std::vector<Glyph> glyphs;
    const int x0 = static_cast<int>(label.x);
    const int x1 = static_cast<int>(label.x + label.width);
    const int y0 = static_cast<int>(label.y);
    const int y1 = static_cast<int>(label.y + label.height);
    for (int x = x0; x <= x1; ++x) {
        bool ink = false;
        for (int y = y0; y < y1 && x < x1 && !ink; ++y)
            ink = countInk(pixels.at(x, y));
        if (ink && (glyphs.empty() || glyphs.back().x + glyphs.back().width < x))
            glyphs.push_back({x, 1});
        else if (ink)
            glyphs.back().width = x - glyphs.back().x + 1;
    }
    return glyphs;
}

// Whether two glyphs of the label are drawn alike: the share of their ink pixels that differ,
// each taken from its own left edge.
double glyphDifference(const host::Pixels& pixels, const ofRectangle& label, const Glyph& a, const Glyph& b)
{
    int differ = 0;
    int either = 0;
    const int width = std::max(a.width, b.width);
    for (int dx = 0; dx < width; ++dx)
        for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.height); ++y) {
            const bool inA = countInk(pixels.at(a.x + dx, y));
            const bool inB = countInk(pixels.at(b.x + dx, y));
            either += inA || inB ? 1 : 0;
            differ += inA != inB ? 1 : 0;
        }
    return either == 0 ? 1.0 : static_cast<double>(differ) / either;
}

struct TwoFoundShape {
    const char* name;
    const char* size;
    float boxDx, boxDy;
    Field field;
    // The found count's value label.
    ofRectangle count;
};

const TwoFoundShape kTwoFoundShapes[] = {{"Landscape", "1024x768", 0, 0, kWideField, {810, 410, 200, 56}},
                                         {"Portrait", "768x1024", -128, 128, kUprightField, {360, 932, 200, 56}}};

class MatchTrixTwoFoundBinary : public testing::TestWithParam<TwoFoundShape> { };

// A saved run with 9 of 10 found and Air beside Water on the field: the first landing finds
// Cloud and Fog at once. The count once read 11/10 under the level-up box; it stops at the
// target, 10/10, and reads 11/40 once the box is closed. The tiles stand apart: drawn at the
// cell's 64 units on its 52-unit pitch, each covered the frames of the tiles beside and below.
TEST_P(MatchTrixTwoFoundBinary, TheCountStopsAtTheTargetAndTilesStandApart)
{
    const TwoFoundShape& shape = GetParam();
    const Field& field = shape.field;
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "matchtrix_two_found_save.xml",
                               dir.path() / "docs" / "matchtrix_save.xml");
    const GameRun run =
        runGame(dir, std::string("--frames 441 --seed 1 --log notice --size ") + shape.size + " --input '" +
                         inputFile(std::string("matchtrix_two_found_") + shape.size + ".txt") + "'" +
                         gamerun::screenshotFlags(dir, {290, 360, 440}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);

    // The saved field: where two neighbouring tiles of the two bottom rows meet, the white
    // frames of both show, one beside the other (a tile drawn over its neighbour hid the
    // neighbour's edge: one frame line).
    const host::Pixels saved = frameOf(dir, 290);
    const auto frameLines = [&field, &saved](double seam, double across, bool vertical) {
        int lines = 0;
        bool previous = false;
        for (double u = seam - 6; u <= seam + 6; u += 0.25 / field.scale) {
            const int x = static_cast<int>(std::lround(field.left + field.scale * (vertical ? across : u)));
            const int y = static_cast<int>(std::lround(field.top + field.scale * (vertical ? u : across)));
            const std::uint32_t p = saved.at(x, y);
            const bool white =
                std::min({portraitrun::channel(p, 0), portraitrun::channel(p, 1), portraitrun::channel(p, 2)}) > 150;
            lines += white && !previous ? 1 : 0;
            previous = white;
        }
        return lines;
    };
    for (int row = 5; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
            for (int dy : {-8, 0})
                EXPECT_EQ(frameLines(56 + 52 * column, 74 + 52 * row + dy, false), 2)
                    << "beside, row " << row << ", column " << column;
    for (int column = 0; column < 6; ++column)
        for (int dx : {-8, 8})
            EXPECT_EQ(frameLines(74 + 52 * 5 + 26, 30 + 52 * column + dx, true), 2) << "below, column " << column;
    ASSERT_EQ(countGlyphs(saved, shape.count).size(), 4u) << "9/10";

    // The level-up box, and under it the count at the target: its two numbers drawn alike.
    const host::Pixels box = frameOf(dir, 360);
    EXPECT_GT(shareNear(box, ofRectangle(300 + shape.boxDx, 300 + shape.boxDy, 120, 16), 0xEEE2C4, 16), 0.8)
        << "the level-up box";
    const std::vector<Glyph> atTarget = countGlyphs(box, shape.count);
    ASSERT_EQ(atTarget.size(), 5u) << "two digits, the slash, two digits";
    EXPECT_LT(glyphDifference(box, shape.count, atTarget[0], atTarget[3]), 0.1) << "10/10";
    EXPECT_LT(glyphDifference(box, shape.count, atTarget[1], atTarget[4]), 0.1) << "10/10";
    // The landed tile stacked on the bottom rows (in landscape beside the box) is no wider than
    // its cell's pitch.
    if (std::string(shape.size) == "1024x768") {
        // The dimmed tiles over the well, darker still.
        const auto lit = [](std::uint32_t p) {
            return std::max({portraitrun::channel(p, 0), portraitrun::channel(p, 1), portraitrun::channel(p, 2)}) >= 20;
        };
        int stacked = -1;
        for (int column = 0; column < 6 && stacked < 0; ++column)
            if (lit(box.at(field.x(column), field.y(4))))
                stacked = column;
        ASSERT_GE(stacked, 0) << "no tile stacked on row 4";
        for (int dy : {0, 10}) {
            const int y = field.y(4) + field.units(dy);
            int first = -1;
            int last = -1;
            for (int x = field.x(stacked) - field.units(40); x <= field.x(stacked) + field.units(40); ++x)
                if (lit(box.at(x, y))) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            EXPECT_LE((last - first + 1) / field.scale, 52.5) << "the stacked tile's width, " << dy;
        }
    }

    // Continue: the next level's target beside 11 found.
    const host::Pixels next = frameOf(dir, 440);
    EXPECT_LT(shareNear(next, ofRectangle(300 + shape.boxDx, 300 + shape.boxDy, 120, 16), 0xEEE2C4, 16), 0.05);
    const std::vector<Glyph> nextLevel = countGlyphs(next, shape.count);
    ASSERT_EQ(nextLevel.size(), 5u);
    EXPECT_LT(glyphDifference(next, shape.count, nextLevel[0], nextLevel[1]), 0.1) << "11/40";
    EXPECT_GT(glyphDifference(next, shape.count, nextLevel[0], nextLevel[3]), 0.3) << "11/40";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MatchTrixTwoFoundBinary, testing::ValuesIn(kTwoFoundShapes),
                         [](const testing::TestParamInfo<TwoFoundShape>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
