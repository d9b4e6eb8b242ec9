// Screens a player reaches in the game binary by replayed touches (the input files are in
// tests/data/linux/input): the second garden's cutscene in both window shapes, and upright the
// seasonal quests' play screen and its list of the opened elements. Each frame checked is a
// screenshot of the run, and the run's log tells of no missing screen, file or error.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;
using portraitrun::channelShare;
using portraitrun::shareNear;

host::Pixels frameOf(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

// The share of the rectangle's pixels that differ clearly between two frames.
double changed(const host::Pixels& a, const host::Pixels& b, const ofRectangle& r)
{
    return portraitrun::share(a, r, [&](int x, int y, std::uint32_t p) {
        const std::uint32_t q = b.at(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(portraitrun::channel(p, c) - portraitrun::channel(q, c)) > 24)
                return true;
        return false;
    });
}

std::string inputFile(const char* name)
{
    return (testsupport::dataDir() / "linux" / "input" / name).string();
}

// The run's log names no missing screen or file and no error.
void expectCleanLog(const GameRun& run)
{
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
}

// The cutscene's script in window pixels of each shape: sky, sun and hill of sea_intro.xml.
constexpr std::uint32_t kSky = 0x6FB7E8;
constexpr std::uint32_t kSun = 0xFFC526;
constexpr std::uint32_t kCaption = 0x1B2A44;

struct CutsceneShape {
    const char* name;
    const char* size;
    const char* input;
    int frames;
    // The frames of the first three stages and the play screen after them.
    int shots[4];
    ofRectangle skyBand;
    ofRectangle sunRisen;
    ofRectangle floating;
    ofRectangle caption;
    // A band of the hill along the window's bottom edge, under the skip button.
    ofRectangle hillEdge;
};

const CutsceneShape kCutsceneShapes[] = {
    {"Landscape",
     "1024x768",
     "landscape_second_garden_cutscene.txt",
     910,
     {290, 340, 390, 900},
     {0, 260, 1024, 140},
     {450, 400, 130, 130},
     {212, 300, 600, 260},
     {112, 24, 800, 60},
     {0, 756, 1024, 12}},
    {"Portrait",
     "768x1024",
     "portrait_second_garden_cutscene.txt",
     1030,
     {410, 460, 515, 1020},
     {0, 420, 768, 160},
     {334, 580, 100, 120},
     {84, 440, 600, 260},
     {44, 40, 680, 120},
     {0, 1010, 768, 14}},
};

void PrintTo(const CutsceneShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class CutsceneBinary : public testing::TestWithParam<CutsceneShape> { };

// The second garden's first start plays its cutscene over the whole window: the sky from edge
// to edge, the caption inside it, the sun rising in the second stage, the elements of the
// third, then the planet (the garden shows it first) and the play screen.
TEST_P(CutsceneBinary, SecondGardensFirstStartPlaysItStageByStageThenTheGame)
{
    const CutsceneShape& shape = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    // Music off: the stages run on the frame clock, as the replay needs. The second garden
    // unlocked and open, as after twenty elements of the first.
    std::ofstream(dir.path() / "docs" / "config.txt") << "options_music 0\n";
    std::ofstream(dir.path() / "docs" / "main_game_2_save.xml")
        << R"(<Save completed="0" save_version="2" episode_version="0"><Unlocked value="1"/><CanOpened value="1"/></Save>)";
    const int* shots = shape.shots;
    const GameRun run = runGame(dir, "--size " + std::string(shape.size) + " --frames " + std::to_string(shape.frames) +
                                         " --seed 2 --log verbose --input '" + inputFile(shape.input) + "'" +
                                         gamerun::screenshotFlags(dir, {shots[0], shots[1], shots[2], shots[3]}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectCleanLog(run);
    Lines lines(run.output);
    lines.next("command: play_episode main_game_2 crossfade 1");
    lines.next("screen requested: Teaser");
    lines.next("command: game_layout");
    // The second garden shows the planet first; a tap there goes on to the garden.
    lines.next("screen requested: Planet");
    lines.next("screen shown: Groups");

    const host::Pixels first = frameOf(dir, shots[0]);
    const host::Pixels second = frameOf(dir, shots[1]);
    const host::Pixels third = frameOf(dir, shots[2]);
    const host::Pixels game = frameOf(dir, shots[3]);
    EXPECT_GT(shareNear(first, shape.skyBand, kSky, 8), 0.9) << "the sky across the window";
    EXPECT_GT(channelShare(first, shape.hillEdge, 1), 0.9) << "the hill along the bottom edge";
    EXPECT_GT(shareNear(first, shape.caption, kCaption, 40), 0.02) << "the caption";
    // The caption keeps clear of the window's sides: nothing of it is cut.
    const ofRectangle& c = shape.caption;
    EXPECT_EQ(shareNear(first, {0, c.y, 12, c.height}, kCaption, 40), 0.0);
    EXPECT_EQ(shareNear(first, {static_cast<float>(first.width - 12), c.y, 12, c.height}, kCaption, 40), 0.0);
    EXPECT_LT(shareNear(first, shape.sunRisen, kSun, 20), 0.01) << "no sun in the first stage";
    EXPECT_GT(shareNear(second, shape.sunRisen, kSun, 20), 0.05) << "the sun rises in the second";
    EXPECT_GT(changed(second, third, shape.floating), 0.05) << "the elements of the third";
    EXPECT_LT(shareNear(game, shape.skyBand, kSky, 8), 0.05) << "back in the game";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, CutsceneBinary, testing::ValuesIn(kCutsceneShapes),
                         [](const testing::TestParamInfo<CutsceneShape>& info) { return info.param.name; });

// The portrait play screen in window pixels: the status bar's strip, the drawer where the
// first group's tile lies, the back button and the toolbar's search button.
const ofRectangle kStrip{0, 0, 768, 90};
const ofRectangle kDrawerMiddle{330, 450, 108, 120};
const ofRectangle kBackButton{676, 940, 64, 64};
const ofRectangle kSearchButton{226, 930, 84, 84};
constexpr std::uint32_t kToolbarTile = 0x372D63;
const ofRectangle kBackdropSide{0, 120, 100, 780};
// The quests list: its buttons in three columns, blue, and the starry sky under them.
const ofRectangle kQuestsButtons{24, 110, 720, 100};
const ofRectangle kQuestsSky{520, 700, 248, 200};
const ofRectangle kField{128, 112, 512, 800};

// The play screen's backdrop is sea green: green and blue both well above red.
double seaGreen(const host::Pixels& pixels, const ofRectangle& r)
{
    return portraitrun::share(pixels, r, [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 1) > portraitrun::channel(p, 0) + 16 &&
               portraitrun::channel(p, 2) > portraitrun::channel(p, 0) + 16;
    });
}

// From the quests list each seasonal quest opens its upright play screen, with the
// quest's status bar, its first group in the drawer and a way back to the list.
TEST(PortraitQuestsBinary, EachSeasonalQuestOpensItsPlayScreenAndGoesBack)
{
    testsupport::TempDir dir;
    const int shots[] = {290, 390, 490, 590, 690, 790, 890};
    const GameRun run = runGame(dir, "--size 768x1024 --frames 900 --seed 3 --log verbose --input '" +
                                         inputFile("portrait_seasonal_quests.txt") + "'" +
                                         gamerun::screenshotFlags(dir, {shots[0], shots[1], shots[2], shots[3],
                                                                        shots[4], shots[5], shots[6]}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectCleanLog(run);
    Lines lines(run.output);
    for (const char* quest : {"snow", "xmastree", "firework"}) {
        SCOPED_TRACE(quest);
        lines.next(std::string("command: play_episode ") + quest);
        lines.next("screen requested: GroupsQuest");
        lines.next("screen requested: back");
    }
    EXPECT_EQ(run.output.find("screen requested: MainMenu with"), std::string::npos) << "no drop to the main menu";

    for (int i = 0; i < 7; ++i) {
        const host::Pixels pixels = frameOf(dir, shots[i]);
        SCOPED_TRACE("frame " + std::to_string(shots[i]));
        if (i % 2 == 0) {
            // The quests list.
            EXPECT_GT(channelShare(pixels, kQuestsButtons, 2), 0.4);
            EXPECT_LT(seaGreen(pixels, kQuestsSky), 0.1);
            continue;
        }
        EXPECT_GT(channelShare(pixels, kStrip, 2), 0.5) << "the status bar";
        EXPECT_GT(seaGreen(pixels, kBackdropSide), 0.9) << "the play screen's backdrop";
        EXPECT_GT(channelShare(pixels, kDrawerMiddle, 2), 0.2) << "the first group's tile";
        EXPECT_GT(channelShare(pixels, kBackButton, 0), 0.5) << "the orange back button";
        EXPECT_GT(shareNear(pixels, kSearchButton, kToolbarTile, 16), 0.1) << "the search button";
    }
}

// Upright, the toolbar's search opens the list of the opened elements; its back button
// returns to the drawer as it was, and a tap on an element in the list opens its group. The
// toolbar's log button (once blank and dead) opens the log over the field.
TEST(PortraitQuestsBinary, SearchListsTheOpenedElementsAPickOpensItsGroupAndTheLogOpens)
{
    testsupport::TempDir dir;
    const int drawer = 390;
    const int list = 490;
    const int backAgain = 590;
    const int picked = 890;
    const int log = 990;
    const GameRun run = runGame(dir, "--size 768x1024 --frames 1000 --seed 3 --log verbose --input '" +
                                         inputFile("portrait_quest_search.txt") + "'" +
                                         gamerun::screenshotFlags(dir, {drawer, list, backAgain, picked, log}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectCleanLog(run);
    Lines lines(run.output);
    lines.next("screen requested: GroupsQuest");
    lines.next("screen requested: AlphabetViewPortrait");
    lines.next("screen requested: back");
    lines.next("screen requested: AlphabetViewPortrait");
    lines.next("command: selectElement Water");
    lines.next("screen requested: back");

    const host::Pixels before = frameOf(dir, drawer);
    const host::Pixels shown = frameOf(dir, list);
    const host::Pixels after = frameOf(dir, backAgain);
    const host::Pixels opened = frameOf(dir, picked);
    // The list's page from edge to edge, with a letter band and the four basic elements.
    EXPECT_GT(shareNear(shown, {0, 80, 20, 840}, 0x16233A, 6), 0.95) << "the list's backdrop to the left edge";
    EXPECT_GT(shareNear(shown, {748, 80, 20, 840}, 0x16233A, 6), 0.95) << "and to the right edge";
    EXPECT_GT(shareNear(shown, {24, 88, 720, 24}, 0x1B294D, 3), 0.5) << "a letter band across the list";
    EXPECT_LT(shareNear(shown, {24, 120, 130, 640}, 0x16233A, 6), 0.6) << "the elements under the letters";
    EXPECT_GT(channelShare(shown, kBackButton, 0), 0.5) << "the list's back button";
    // Back leaves the drawer as it was; the pick opens the group beside the elements.
    EXPECT_LT(changed(before, after, kField), 0.02);
    EXPECT_GT(changed(before, opened, kField), 0.15);

    // The log button's paper icon, and the log's navy panel over the field once pressed.
    EXPECT_GT(shareNear(before, {32, 944, 56, 56}, 0xF3E6C0, 24), 0.1) << "the log button's icon";
    const auto navy = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 2) > portraitrun::channel(p, 1) + 20 &&
               portraitrun::channel(p, 2) > portraitrun::channel(p, 0) + 20;
    };
    const ofRectangle panel{100, 120, 560, 400};
    EXPECT_GT(portraitrun::share(frameOf(dir, log), panel, navy), 0.9) << "the log over the field";
    EXPECT_LT(portraitrun::share(opened, panel, navy), 0.5);
}

// Upright, the puzzle opens its play screen with the target in the status bar over the
// drawer of its groups, and its back button and the back key both return to the quests list.
TEST(PortraitQuestsBinary, ThePuzzleOpensItsPlayScreenAndGoesBack)
{
    testsupport::TempDir dir;
    const int shots[] = {390, 490, 590, 690};
    const GameRun run = runGame(dir, "--size 768x1024 --frames 700 --seed 3 --log verbose --input '" +
                                         inputFile("portrait_puzzle.txt") + "'" +
                                         gamerun::screenshotFlags(dir, {shots[0], shots[1], shots[2], shots[3]}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectCleanLog(run);
    Lines lines(run.output);
    for (int i = 0; i < 2; ++i) {
        lines.next("command: play_episode puzzle_1");
        lines.next("screen requested: GroupsPuzzle");
        lines.next("screen requested: back");
    }
    for (int i = 0; i < 4; ++i) {
        const host::Pixels pixels = frameOf(dir, shots[i]);
        SCOPED_TRACE("frame " + std::to_string(shots[i]));
        if (i % 2 == 1) {
            EXPECT_GT(channelShare(pixels, kQuestsButtons, 2), 0.4) << "the quests list";
            continue;
        }
        EXPECT_GT(channelShare(pixels, kStrip, 2), 0.5) << "the status bar";
        EXPECT_GT(shareNear(pixels, {96, 24, 360, 48}, 0xFFE680, 40), 0.02) << "the target's name";
        const double drawerTile = portraitrun::share(pixels, {350, 478, 68, 68}, [](int, int, std::uint32_t p) {
            return portraitrun::channel(p, 2) > portraitrun::channel(p, 0) + 60;
        });
        EXPECT_GT(drawerTile, 0.6) << "the group tile of the play screen's drawer";
        EXPECT_GT(channelShare(pixels, kBackButton, 0), 0.5) << "the orange back button";
    }
}

} // namespace
