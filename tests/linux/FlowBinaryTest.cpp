// The first minutes of play in the game binary, in both window shapes: replayed players (the
// input files in tests/data/linux/flow/, which tools/play.sh replays as well) combine their
// first elements and find their way back to the menus, restart a garden, play the quests
// without a picture of their own, ask for a hint, meet a locked episode, take back a language
// change, open the shop and reach the mana shop by each of its ways in; each run's log names the screens shown
// and its screenshots are read by pixels.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using gamerun::channel;
using gamerun::GameRun;

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

std::filesystem::path flowInput(const std::string& name)
{
    return testsupport::dataDir() / "linux" / "flow" / (name + ".txt");
}

// The share of the box's pixels that differ clearly between two frames.
double changed(const host::Pixels& a, const host::Pixels& b, const Box& box)
{
    int hits = 0;
    int all = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x, ++all) {
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(channel(a.at(x, y), c) - channel(b.at(x, y), c));
            hits += difference > 40 ? 1 : 0;
        }
    return all == 0 ? 0.0 : static_cast<double>(hits) / all;
}

// The main menu's sky above the title, clear of the corner buttons and the banner.
constexpr Box kSkyAboveTitle{260, 0, 380, 24};

// The menus' night sky, the portrait play screen's teal, the play menu's purple.
bool night(std::uint32_t p)
{
    return channel(p, 0) < 40 && channel(p, 1) < 40 && channel(p, 2) < 70 && channel(p, 2) > channel(p, 0);
}

bool teal(std::uint32_t p)
{
    return channel(p, 1) > channel(p, 0) + 20 && channel(p, 2) > channel(p, 0) + 20;
}

bool purple(std::uint32_t p)
{
    return channel(p, 0) > channel(p, 1) + 5 && channel(p, 2) > channel(p, 1) + 15;
}

// A closed day's band on the daily bonus box; a taken day's is green.
bool dayViolet(std::uint32_t p)
{
    return channel(p, 2) > channel(p, 0) + 60 && channel(p, 2) > channel(p, 1) + 100;
}

bool playGreen(std::uint32_t p)
{
    return channel(p, 1) > 150 && channel(p, 1) > channel(p, 0) + 60 && channel(p, 1) > channel(p, 2) + 60;
}

bool grassGreen(std::uint32_t p)
{
    return channel(p, 1) > 120 && channel(p, 1) > channel(p, 0) + 40 && channel(p, 1) > channel(p, 2) + 40;
}

// The tick's yellow rim around a chosen language.
bool markYellow(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 170 && channel(p, 2) < 110;
}

// One replay: the input file, the frames, the screenshots by frame; the log at notice.
struct Replay {
    GameRun run;
    std::map<int, host::Pixels> shots;
};

Replay replay(const testsupport::TempDir& dir, const std::string& input, const std::string& size, int frames,
              const std::vector<int>& shotFrames, const std::string& log = "notice")
{
    Replay result;
    std::string flags = "--frames " + std::to_string(frames) + " --size " + size + " --seed 1 --log " + log +
                        " --input '" + flowInput(input).string() + "'";
    for (int frame : shotFrames)
        flags += " --screenshot-at " + std::to_string(frame) + ":'" + (dir.path() / (input + "_")).string() +
                 std::to_string(frame) + ".png'";
    result.run = gamerun::runGame(dir, flags);
    for (int frame : shotFrames) {
        const std::string path = (dir.path() / (input + "_")).string() + std::to_string(frame) + ".png";
        EXPECT_TRUE(host::readPng(path, result.shots[frame])) << path;
    }
    return result;
}

// Each line in order, each after the one before.
void expectInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    gamerun::Lines inOrder(output);
    for (const std::string& line : lines)
        inOrder.next(line);
}

struct Shape {
    const char* size;
    int width;
    int height;
    // A band of backdrop beside the result page's pictures.
    Box resultBackdrop;
    // Where the play menu shows its purple, the main menu its play button.
    Box playMenuPurple;
    Box mainMenuPlay;
    // The planet's top, where the cinema stands the new Grass.
    Box planetTop;
    // The daily bonus box's parchment between the day cards and its button, and the band of
    // day 1's card left of its title.
    Box dailyPanel;
    Box dayOneTile;
};

const Shape kLandscape{"1024x768",
                       1024,
                       768,
                       {20, 120, 100, 600},
                       {30, 430, 150, 620},
                       {460, 520, 640, 580},
                       {460, 370, 564, 405},
                       {170, 560, 380, 600},
                       {152, 270, 180, 290}};
const Shape kPortrait{"768x1024",
                      768,
                      1024,
                      {20, 150, 100, 600},
                      {60, 240, 720, 330},
                      {300, 680, 500, 740},
                      {332, 500, 436, 535},
                      {40, 640, 250, 700},
                      {44, 398, 72, 418}};

// The found-element count of the status bar, the same place in both shapes, and its first digit.
constexpr Box kFoundCount{58, 24, 162, 72};
constexpr Box kFoundDigit{56, 30, 74, 66};

class FirstMinutes : public ::testing::TestWithParam<Shape> { };

// Trapped after the first reaction: the result page is a passing screen as the reaction is, so
// its back button leads on to the planet's cinema of the new element and Escape there, while
// the missions' tutorial points at the back button, back to the play screen; Escape from the play screen reaches the play menu, and the main menu after it; the
// element made is still there when the game starts again.
TEST_P(FirstMinutes, FirstCombinationBackToTheMenusAndTheElementStaysAfterARestart)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input = std::string("first_combination_") + shape.size;
    const Replay first = replay(dir, input, shape.size, 1400, {100, 235, 690, 780, 860, 1000, 1130, 1170, 1270, 1370});
    ASSERT_EQ(first.run.exitCode, 0) << first.run.output;
    gamerun::expectNoLogFaults(first.run.output);
    expectInOrder(first.run.output, {"screen shown: MainMenu", "screen shown: PlayMenu", "screen shown: Groups",
                                     "screen shown: Reaction", "screen shown: ReactionResult", "screen shown: Planet",
                                     "screen requested: back", "screen shown: Groups", "screen requested: back",
                                     "screen shown: PlayMenu", "screen requested: back", "screen shown: MainMenu"});
    EXPECT_EQ(first.run.output.find("screen shown: ReactionResult", first.run.output.find("screen requested: back")),
              std::string::npos)
        << "back never leads to the result page again";

    const auto& at = first.shots;
    const bool landscape = shape.width > shape.height;
    const auto playScreen = [&](const host::Pixels& pixels) {
        const Box side{0, 110, 12, 300};
        return landscape ? shareOf(pixels, side, near(0x14305A)) : shareOf(pixels, side, teal);
    };
    EXPECT_GT(playScreen(at.at(235)), 0.9) << "the play screen";
    EXPECT_GT(shareOf(at.at(690), shape.resultBackdrop, near(0x0E1838)), 0.9) << "the result page";
    // Our texts hold no link to read more about an element: no green "Read more" that opens nothing.
    const Box readMore = landscape ? Box{690, 682, 880, 742} : Box{446, 938, 636, 998};
    EXPECT_LT(shareOf(at.at(690), readMore, grassGreen), 0.02) << "a Read more without a link";
    // The first reaction makes the daily bonus due: its box over the planet, day 1's tile marked.
    EXPECT_GT(shareOf(at.at(780), shape.dailyPanel, near(0xE4D2AA, 24)), 0.9) << "the daily bonus box's parchment";
    EXPECT_GT(shareOf(at.at(780), shape.dayOneTile, dayViolet), 0.9) << "day 1 not taken yet";
    EXPECT_GT(shareOf(at.at(860), shape.dayOneTile, grassGreen), 0.9) << "day 1 opened and taken";
    EXPECT_GT(shareOf(at.at(860), shape.dailyPanel, near(0xE4D2AA, 24)), 0.9) << "the box stays until Thank you";
    EXPECT_GT(shareOf(at.at(1000), shape.planetTop, grassGreen), 0.2) << "the Grass on the planet";
    // The missions' tutorial points at the back button; Escape then goes back (it was ignored).
    const Box backBubble = landscape ? Box{640, 96, 820, 140} : Box{460, 190, 650, 236};
    EXPECT_GT(shareOf(at.at(1000), backBubble, near(0xF8EBC0, 40)), 0.5) << "the missions' tutorial";
    EXPECT_LT(playScreen(at.at(1000)), 0.1);
    EXPECT_GT(playScreen(at.at(1170)), 0.9) << "back on the play screen";
    EXPECT_LT(playScreen(at.at(1270)), 0.1);
    EXPECT_GT(shareOf(at.at(1270), shape.playMenuPurple, purple), 0.5) << "the play menu";
    EXPECT_GT(shareOf(at.at(1370), kSkyAboveTitle, night), 0.9) << "the main menu's sky";
    EXPECT_GT(shareOf(at.at(1370), shape.mainMenuPlay, playGreen), 0.3) << "the main menu's play button";
    // One element more found than at the start; read before the achievement's popup drops in
    // over the counters.
    EXPECT_GT(changed(at.at(235), at.at(1130), kFoundDigit), 0.1);
    // main_menu.xml: the cloud button's red badge asks to keep a copy only once there is
    // something beyond the first garden's five start elements.
    const Box cloudBadge = landscape ? Box{344, 604, 380, 640} : Box{72, 784, 108, 820};
    const auto badgeRed = [](std::uint32_t p) {
        return channel(p, 0) > 180 && channel(p, 1) < 90 && channel(p, 2) < 90;
    };
    EXPECT_LT(shareOf(at.at(100), cloudBadge, badgeRed), 0.01) << "no badge on a fresh save";
    EXPECT_GT(shareOf(at.at(1370), cloudBadge, badgeRed), 0.15) << "the badge after the first discovery";

    // The game again, on the same save: the count the combination left.
    const Replay again = replay(dir, std::string("first_garden_") + shape.size, shape.size, 240, {235});
    ASSERT_EQ(again.run.exitCode, 0) << again.run.output;
    EXPECT_EQ(again.run.output.find("OF_ERROR"), std::string::npos) << again.run.output;
    EXPECT_GT(playScreen(again.shots.at(235)), 0.9);
    EXPECT_LT(changed(at.at(1130), again.shots.at(235), kFoundCount), 0.01) << "the same count as before the restart";
    EXPECT_GT(changed(at.at(235), again.shots.at(235), kFoundDigit), 0.1) << "not the fresh count";
    // The plan was drawn, and taking day 1 moved the series on.
    const std::string plan = testsupport::readFileBytes(dir.path() / "docs" / "daily_bonus_plan.xml");
    EXPECT_EQ(std::count(plan.begin(), plan.end(), '\n'), 7) << plan;
    EXPECT_NE(testsupport::readFileBytes(dir.path() / "docs" / "config.txt").find("db_current_day 2\n"),
              std::string::npos);
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "main_game_1_save.xml");
    EXPECT_NE(save.find("name=\"Grass\""), std::string::npos) << save;
    // No artifact can be assembled from six elements: the log announces none (the promotion
    // entry of the catalogue has no elements and never counts).
    const std::string notices = testsupport::readFileBytes(dir.path() / "docs" / "notifications_save.xml");
    EXPECT_NE(notices.find("<Notification>"), std::string::npos) << notices;
    EXPECT_EQ(notices.find("ARTIFACT_NOTIF_MSG"), std::string::npos) << notices;
}

// Fire's orange tile on an opened Basics group.
bool fireOrange(std::uint32_t p)
{
    return channel(p, 0) > 190 && channel(p, 1) < 120 && channel(p, 2) < 80;
}

// Fire's tile on each side of the play field with Basics opened on both.
std::vector<Box> fireTiles(const Shape& shape)
{
    if (shape.width > shape.height)
        return {{228, 426, 286, 466}, {740, 426, 798, 466}};
    return {{280, 540, 360, 596}, {408, 540, 488, 596}};
}

// "The Keeper's Lamp" plays from the quests list: its field with Basics on each side, and
// Earth and Fire make its first element, Oil, on the result page.
TEST_P(FirstMinutes, TheKeepersLampOpensAPlayableField)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, std::string("keepers_lamp_") + shape.size, shape.size, 760, {465, 740});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    EXPECT_EQ(run.run.output.find("OF_WARNING"), std::string::npos) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: QuestsMenu", "screen shown: GroupsQuest", "screen shown: Reaction",
                                   "screen shown: ReactionResult"});
    EXPECT_EQ(run.run.output.find("screen requested: MainGameMenu"), std::string::npos)
        << "no bounce to the main games";
    for (const Box& tile : fireTiles(shape))
        EXPECT_GT(shareOf(run.shots.at(465), tile, fireOrange), 0.3) << "Fire on the field";
    EXPECT_GT(shareOf(run.shots.at(740), shape.resultBackdrop, near(0x0E1838)), 0.9) << "the result page";
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "quest_1_save.xml");
    EXPECT_NE(save.find("name=\"Oil\""), std::string::npos) << save;
}

// The winter quests each open their play field, with Basics on both sides, and lead back to
// the quests list.
TEST_P(FirstMinutes, EachWinterQuestOpensAPlayableField)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run =
        replay(dir, std::string("winter_quests_") + shape.size, shape.size, 1440, {465, 865, 1265, 1430});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    EXPECT_EQ(run.run.output.find("OF_WARNING"), std::string::npos) << run.run.output;
    std::vector<std::string> screens;
    for (int i = 0; i < 3; ++i) {
        screens.push_back("screen shown: GroupsQuest");
        screens.push_back("screen shown: QuestsMenu");
    }
    expectInOrder(run.run.output, screens);
    for (int frame : {465, 865, 1265})
        for (const Box& tile : fireTiles(shape))
            EXPECT_GT(shareOf(run.shots.at(frame), tile, fireOrange), 0.3) << "Fire on the field at frame " << frame;
    for (const Box& tile : fireTiles(shape))
        EXPECT_LT(shareOf(run.shots.at(1430), tile, fireOrange), 0.05) << "back on the quests list";
}

// "Frost and Sea" is locked until the first garden has opened it: on the play menu and on the
// episode tree alike a tap on it opens no screen but a box that says what opens it, and Close
// leaves the locked page or node as it was.
TEST_P(FirstMinutes, ALockedEpisodeSaysWhatOpensItOnThePlayMenuAndOnTheTree)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run =
        replay(dir, std::string("tree_locked_") + shape.size, shape.size, 620, {190, 280, 330, 430, 520, 610});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    EXPECT_EQ(run.run.output.find("OF_WARNING"), std::string::npos) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: PlayMenu", "screen shown: TreeMainGame"});
    EXPECT_EQ(run.run.output.find("screen requested", run.run.output.find("screen shown: TreeMainGame")),
              std::string::npos)
        << "the locked node opens no screen";
    const bool landscape = shape.width > shape.height;
    // message_box.xml, centred: its parchment with the text.
    const Box message = landscape ? Box{300, 290, 720, 400} : Box{172, 418, 592, 528};
    const auto parchment = [](std::uint32_t p) {
        return channel(p, 0) > 220 && channel(p, 1) > 200 && channel(p, 2) > 160 && channel(p, 2) < 235;
    };
    const auto ink = [](std::uint32_t p) { return channel(p, 0) < 120 && channel(p, 1) < 120 && channel(p, 2) < 120; };
    for (int frame : {280, 520}) {
        EXPECT_GT(shareOf(run.shots.at(frame), message, parchment), 0.6) << "the box at frame " << frame;
        EXPECT_GT(shareOf(run.shots.at(frame), message, ink), 0.03) << "its text at frame " << frame;
    }
    for (int frame : {190, 330, 430, 610})
        EXPECT_LT(shareOf(run.shots.at(frame), message, parchment), 0.1) << "no box at frame " << frame;
    // The page's veil comes back as it was after Close.
    EXPECT_LT(changed(run.shots.at(190), run.shots.at(330), message), 0.02);
    // tree_main_game.xml: the second node's lock (white) where the unlocked node shows its element.
    const Box lock = landscape ? Box{414, 215, 450, 265} : Box{286, 275, 322, 325};
    EXPECT_GT(shareOf(run.shots.at(430), lock, near(0xD8DCE6, 16)), 0.3) << "the lock on the tree";
    EXPECT_LT(changed(run.shots.at(430), run.shots.at(610), {0, 0, shape.width, shape.height}), 0.01);
}

// Escape on "Switch the language now?" keeps the language and moves the mark back to it.
TEST_P(FirstMinutes, EscapeOnTheLanguageQuestionKeepsTheMarkOnTheLanguageInUse)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const Replay run = replay(dir, std::string("language_escape_") + shape.size, shape.size, 200, {190});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
    const bool landscape = shape.width > shape.height;
    // options.xml: "As on this device", then "Deutsch" beside "English".
    const Box automatic = landscape ? Box{700, 228, 970, 280} : Box{404, 654, 674, 706};
    const Box german = landscape ? Box{838, 289, 972, 355} : Box{542, 715, 676, 781};
    EXPECT_LT(shareOf(run.shots.at(190), german, markYellow), 0.01) << "Deutsch no longer marked";
    EXPECT_GT(shareOf(run.shots.at(190), automatic, markYellow), 0.05) << "the language in use marked again";
    const std::string settings = testsupport::readFileBytes(dir.path() / "docs" / "external_settings.dat");
    EXPECT_EQ(settings.find("\"DE\""), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, FirstMinutes, ::testing::Values(kLandscape, kPortrait),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return info.param.width > info.param.height ? std::string("Landscape")
                                                                         : std::string("Portrait");
                         });

// Starting the second garden over, in both shapes (landscape: the play screen's slider, after Lava
// is made in the first garden; portrait: the episode tree's Reset). The start-over gives back what
// the first garden found, so the question says so; the garden then counts those elements as found
// (regression: 10 of 73 beside 0 %), and the openings it gives back pay no present for
// discoveries (regression: 30 mana at each start-over).
struct GardenReset {
    const char* size;
    int frames;
    int questionFrame, gardenFrame;
    Box thirdLine; // the question's third line of text
    Box percent;   // the status bar's share found
    const char* counter;
    const char* progress;
};

void PrintTo(const GardenReset& way, std::ostream* out)
{
    *out << way.size;
}

class GardenResetBinary : public testing::TestWithParam<GardenReset> { };

// The landscape play screen of the second garden before its start-over, before the present's
// popup drops in over the counters.
constexpr int kBeforeResetFrame = 1805;

TEST_P(GardenResetBinary, TheStartOverSaysWhatComesBackAndTheGardenCountsItAsFound)
{
    const GardenReset& way = GetParam();
    const bool landscape = std::string(way.size) == "1024x768";
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "main_game_2_open_save.xml",
                               docs / "main_game_2_save.xml");
    const std::string input = std::string("garden2_reset_") + way.size;
    std::vector<int> shots{way.questionFrame, way.gardenFrame};
    if (landscape)
        shots.push_back(kBeforeResetFrame);
    const Replay run = replay(dir, input, way.size, way.frames, shots, "verbose");
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    const std::string& log = run.run.output;
    if (landscape)
        expectInOrder(log, {"screen shown: Groups", "screen shown: ReactionResult", "screen shown: Planet",
                            "screen shown: Groups", "screen shown: PlayMenu", "screen shown: Planet",
                            "elements counter of main_game_2: 5 of 73", "screen shown: Groups"});
    else
        expectInOrder(log, {"screen shown: PlayMenu", "screen shown: TreeMainGame"});
    expectInOrder(log, {"event: event_game_reset", "screen requested: Teaser", "screen shown: Teaser",
                        "screen shown: Planet", way.counter, way.progress, "screen shown: Groups"});
    // From the "Yes" on, no mana comes in.
    const std::size_t yes = log.rfind("touch 1 ", log.find("event: event_game_reset"));
    ASSERT_NE(yes, std::string::npos);
    EXPECT_EQ(log.find("event: blink_mana", yes), std::string::npos) << "a present paid for what came back";
    const auto ink = [](std::uint32_t p) { return channel(p, 0) < 120 && channel(p, 1) < 120 && channel(p, 2) < 120; };
    EXPECT_GT(shareOf(run.shots.at(way.questionFrame), way.thirdLine, ink), 0.03) << "the question's third line";
    const auto white = [](std::uint32_t p) {
        return channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200;
    };
    // Regression: in landscape the present's popup, its screen left while it showed, stayed
    // over the counters when the garden came back.
    EXPECT_GT(shareOf(run.shots.at(way.gardenFrame), way.percent, white), 0.02) << "the share found";
    if (landscape) {
        // The share read 0 % before the start-over; the digit changed.
        EXPECT_GT(shareOf(run.shots.at(kBeforeResetFrame), way.percent, white), 0.02) << "0 % before";
        EXPECT_GT(changed(run.shots.at(kBeforeResetFrame), run.shots.at(way.gardenFrame), way.percent), 0.03);
        const std::string first = testsupport::readFileBytes(docs / "main_game_1_save.xml");
        EXPECT_NE(first.find("name=\"Lava\""), std::string::npos) << first;
        EXPECT_NE(first.find("name=\"Mud\""), std::string::npos) << first;
    }
}

INSTANTIATE_TEST_SUITE_P(BothShapes, GardenResetBinary,
                         testing::Values(GardenReset{"1024x768",
                                                     3410,
                                                     1950,
                                                     3400,
                                                     {300, 360, 724, 380},
                                                     {358, 34, 392, 64},
                                                     "elements counter of main_game_2: 10 of 73",
                                                     "progress of main_game_2: 7 %"},
                                         GardenReset{"768x1024",
                                                     1920,
                                                     410,
                                                     1910,
                                                     {172, 488, 596, 508},
                                                     {358, 34, 392, 64},
                                                     "elements counter of main_game_2: 9 of 73",
                                                     "progress of main_game_2: 5 %"}),
                         [](const testing::TestParamInfo<GardenReset>& info) {
                             return std::string(info.param.size) == "1024x768" ? std::string("Landscape")
                                                                               : std::string("Portrait");
                         });

// The landscape play screen's hint button opens the hints on the right; "Use" on the small hint
// shows the element to make next.
TEST(FlowBinary, LandscapeHintButtonOpensTheHintsAndTheSmallHintShowsAnElement)
{
    testsupport::TempDir dir;
    const Replay run = replay(dir, "hint_1024x768", "1024x768", 400, {235, 290, 390}, "verbose");
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: Groups", "command: right_pane hints", "event: event_open_hint_dialog",
                                   "event: event_artifact_use_hint", "event: use_hint_1", "event: event_hint_use"});
    // groups_side.xml: the hints' panel on the right side of the field, then the hint panel.
    const Box right{530, 110, 1010, 650};
    EXPECT_GT(changed(run.shots.at(235), run.shots.at(290), right), 0.5) << "the hints";
    EXPECT_GT(shareOf(run.shots.at(290), {880, 200, 980, 230}, playGreen), 0.5) << "the small hint's Use button";
    EXPECT_GT(changed(run.shots.at(290), run.shots.at(390), right), 0.3) << "the hint panel";
}

// The two-star hint opens the groups of a pair that makes something new, one group a side, and
// leaves the combining to the player: on a fresh save Seed and Water (Plant), Living on the left
// and Basics on the right, both elements in sight and neither picked.
TEST(FlowBinary, TheTwoStarHintOpensAPairsGroupsWithBothElementsInSight)
{
    testsupport::TempDir dir;
    const Replay run = replay(dir, "hint2_1024x768", "1024x768", 400, {290, 390}, "verbose");
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    expectInOrder(run.run.output, {"screen shown: Groups", "command: right_pane hints",
                                   "event: event_artifact_use_hint", "event: use_hint_2", "event: event_hint_use"});
    const auto seedBrown = [](std::uint32_t p) {
        return channel(p, 0) > 150 && channel(p, 1) > 120 && channel(p, 2) < 150 && channel(p, 0) > channel(p, 2) + 40;
    };
    const auto waterBlue = [](std::uint32_t p) {
        return channel(p, 2) > 190 && channel(p, 0) < 110 && channel(p, 1) > 90;
    };
    const auto selectedGreen = [](std::uint32_t p) {
        return channel(p, 1) > 200 && channel(p, 0) < 140 && channel(p, 2) < 110;
    };
    // groups_side.xml: Seed is the left group's first tile, Water the right group's fourth.
    const Box seed{24, 422, 88, 468};
    const Box water{836, 422, 900, 468};
    EXPECT_LT(shareOf(run.shots.at(290), seed, seedBrown), 0.05) << "no group open before";
    EXPECT_GT(shareOf(run.shots.at(390), seed, seedBrown), 0.6) << "Seed in the left group";
    EXPECT_GT(shareOf(run.shots.at(390), water, waterBlue), 0.5) << "Water in the right group";
    // The selection's green frame on the top edges of the two tiles.
    EXPECT_LT(shareOf(run.shots.at(390), {14, 407, 98, 411}, selectedGreen), 0.05) << "Seed not picked";
    EXPECT_LT(shareOf(run.shots.at(390), {830, 407, 914, 411}, selectedGreen), 0.05) << "Water not picked";
    EXPECT_EQ(run.run.output.find("screen requested: Reaction"), std::string::npos) << "nothing combined";
}

// In portrait the pair the hint finds on a fresh save is of two basics: Basics opens in both
// panes, where Air and Water stand in sight, neither picked (a picked picture turns to and fro,
// unlike its twin in the other pane).
TEST(FlowBinary, TheTwoStarHintInPortraitOpensThePairsGroupInBothPanes)
{
    testsupport::TempDir dir;
    const Replay run = replay(dir, "hint2_768x1024", "768x1024", 460, {290, 450}, "verbose");
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    expectInOrder(run.run.output, {"screen shown: Groups", "event: use_hint_2", "event: event_hint_use"});
    EXPECT_EQ(run.run.output.find("screen requested: Reaction"), std::string::npos) << "nothing combined";
    const auto airBlue = [](std::uint32_t p) {
        return channel(p, 2) > 200 && channel(p, 0) > 80 && channel(p, 0) < 150 && channel(p, 1) > 150;
    };
    const auto waterBlue = [](std::uint32_t p) {
        return channel(p, 2) > 190 && channel(p, 0) < 110 && channel(p, 1) > 90;
    };
    // The two panes' columns, 128 pixels apart: Air in the first row, Water in the fourth.
    for (int pane : {0, 1}) {
        const int dx = pane * 128;
        EXPECT_LT(shareOf(run.shots.at(290), {278 + dx, 282, 362 + dx, 342}, airBlue), 0.05) << "closed before";
        EXPECT_GT(shareOf(run.shots.at(450), {278 + dx, 282, 362 + dx, 342}, airBlue), 0.6) << "Air, pane " << pane;
        EXPECT_GT(shareOf(run.shots.at(450), {278 + dx, 666, 362 + dx, 726}, waterBlue), 0.5) << "Water, pane " << pane;
    }
    const host::Pixels& field = run.shots.at(450);
    // The left pane's picture against the one a column (128 pixels) to its right.
    const auto unlikeItsTwin = [&field](const Box& box) {
        int hits = 0;
        int all = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x, ++all) {
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference += std::abs(channel(field.at(x, y), c) - channel(field.at(x + 128, y), c));
                hits += difference > 40 ? 1 : 0;
            }
        return static_cast<double>(hits) / all;
    };
    EXPECT_LT(unlikeItsTwin({262, 262, 378, 378}), 0.02) << "Air not picked";
    EXPECT_LT(unlikeItsTwin({262, 646, 378, 762}), 0.02) << "Water not picked";
}

// The shop's first visit: the reward box with the welcome pack, 100 mana at a third of its goods
// area and 2 small hints at two thirds, the mana counted once; Close leads back to the shop.
TEST(FlowBinary, TheShopsFirstVisitShowsItsGiftInTheRewardBox)
{
    struct Way {
        const char* size;
        int boxFrame, afterFrame;
        int slotX, slot1Y, slot2Y;
    };
    for (const Way& way : {Way{"1024x768", 290, 330, 404, 340, 420}, Way{"768x1024", 390, 430, 276, 468, 548}}) {
        SCOPED_TRACE(way.size);
        testsupport::TempDir dir;
        const std::string input = std::string("shop_first_visit_") + way.size;
        const Replay run = replay(dir, input, way.size, way.afterFrame + 10, {way.boxFrame, way.afterFrame});
        ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
        EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
        expectInOrder(run.run.output, {"screen shown: Shop"});
        const host::Pixels& box = run.shots.at(way.boxFrame);
        const auto blue = [](std::uint32_t p) { return channel(p, 2) > 180 && channel(p, 0) < 120; };
        const auto yellow = [](std::uint32_t p) {
            return channel(p, 0) > 200 && channel(p, 1) > 150 && channel(p, 2) < 80;
        };
        const Box slot1{way.slotX - 30, way.slot1Y - 30, way.slotX + 30, way.slot1Y + 30};
        const Box slot2{way.slotX - 30, way.slot2Y - 30, way.slotX + 30, way.slot2Y + 30};
        EXPECT_GT(shareOf(box, slot1, blue), 0.2) << "the mana at a third";
        EXPECT_GT(shareOf(box, slot2, yellow), 0.2) << "the small hints at two thirds";
        EXPECT_LT(shareOf(box, slot1, yellow), 0.05);
        const Box panel{way.slotX + 66, way.slot1Y - 60, way.slotX + 156, way.slot1Y - 40};
        EXPECT_GT(shareOf(box, panel, near(0xF2E8CD, 24)), 0.8) << "the box's parchment";
        EXPECT_LT(shareOf(run.shots.at(way.afterFrame), panel, near(0xF2E8CD, 24)), 0.05) << "closed";
        const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
        EXPECT_NE(config.find("initgame_params_mana 1100\n"), std::string::npos) << "1000 and the gift's 100\n"
                                                                                 << config;
        EXPECT_NE(config.find("shop_first_visit_given 1\n"), std::string::npos);
    }
}

// A timed frame bought in the shop shows its time left under its icon in the shop's status bar.
// The chest button beside it, with chests switched on, starts its offer yet stays hidden: no
// network has a video on this host.
TEST(FlowBinary, ABoughtFrameShowsItsTimeLeftAndTheChestWaitsForAVideo)
{
    struct Way {
        const char* size;
        int beforeFrame, afterFrame;
        Box timer, chest;
    };
    const auto white = [](std::uint32_t p) {
        return channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200;
    };
    for (const Way& way : {Way{"1024x768", 440, 690, {448, 78, 528, 92}, {936, 8, 1000, 72}},
                           Way{"768x1024", 550, 790, {328, 78, 408, 92}, {680, 8, 744, 72}}}) {
        SCOPED_TRACE(way.size);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        {
            std::ofstream user(dir.path() / "docs" / "config.txt");
            user << "chest_enable 1\n";
        }
        const std::string input = std::string("shop_timed_frame_") + way.size;
        const Replay run = replay(dir, input, way.size, way.afterFrame + 10, {way.beforeFrame, way.afterFrame});
        ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
        expectInOrder(run.run.output, {"screen shown: Shop"});
        const host::Pixels& before = run.shots.at(way.beforeFrame);
        const host::Pixels& after = run.shots.at(way.afterFrame);
        EXPECT_LT(shareOf(before, way.timer, white), 0.002) << "no time before the purchase";
        EXPECT_GT(shareOf(after, way.timer, white), 0.04) << "the time left after it";
        EXPECT_EQ(gamerun::changedShare(before, after, way.chest), 0.0) << "no chest without a video";
        const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
        EXPECT_NE(config.find("initgame_params_mana 750\n"), std::string::npos) << "1100 less the frame's 350\n"
                                                                                << config;
        EXPECT_NE(config.find("chest_last_timer_started "), std::string::npos) << "the chest's offer began\n" << config;
    }
}

// The shop opens without an error for every entry read.
TEST(FlowBinary, ShopOpensWithoutErrors)
{
    testsupport::TempDir dir;
    const Replay run = replay(dir, "shop_1024x768", "1024x768", 330, {320});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: Groups", "screen requested: Shop", "screen shown: Shop"});
    EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
}

// The mana shop's rows, buy buttons, restore button and mana counter, per window shape.
struct ManaShopBoxes {
    Box kitRow, plainRow, buyButton, restore, counter;
};

const ManaShopBoxes& manaShopBoxes(const std::string& size)
{
    static const ManaShopBoxes landscape{{44, 100, 740, 176},
                                         {44, 276, 740, 352},
                                         {770, 300, 950, 330},
                                         {60, 690, 320, 700},
                                         {940, 28, 1004, 60}};
    static const ManaShopBoxes portrait{{28, 100, 480, 176},
                                        {28, 276, 480, 352},
                                        {514, 300, 694, 330},
                                        {60, 946, 320, 956},
                                        {684, 28, 748, 60}};
    return size == "1024x768" ? landscape : portrait;
}

// The mana shop with the store's prices: the starter kit's row, a pack's row, a price on its
// buy button and the restore button.
void expectManaShop(const host::Pixels& shop, const std::string& size)
{
    const ManaShopBoxes& boxes = manaShopBoxes(size);
    const auto green = [](std::uint32_t p) { return channel(p, 1) > 140 && channel(p, 1) > channel(p, 0) + 50; };
    EXPECT_GT(shareOf(shop, boxes.kitRow, near(0x3A2A6A)), 0.6) << "the starter kit's row";
    EXPECT_GT(shareOf(shop, boxes.plainRow, near(0x24487A)), 0.6) << "a mana pack's row";
    EXPECT_GT(shareOf(shop, boxes.buyButton, green), 0.5) << "the price on its buy button";
    EXPECT_GT(shareOf(shop, boxes.restore, green), 0.5) << "the restore button";
}

// The main menu's mana counter opens the mana shop with the store's prices; the 1000 mana pack
// bought there, confirmed, reaches the counter and ends delivered in "purchases.xml". A second
// start on the same documents grants nothing again.
TEST(FlowBinary, ManaShopOpensFromTheCounterAndSellsMana)
{
    for (const std::string size : {"1024x768", "768x1024"}) {
        SCOPED_TRACE(size);
        testsupport::TempDir dir;
        const std::string input = "money_shop_buy_" + size;
        const Replay run = replay(dir, input, size, 440, {190, 390, 430});
        ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
        expectInOrder(run.run.output,
                      {"screen shown: MainMenu", "screen requested: ShopMoney", "screen shown: ShopMoney"});
        expectManaShop(run.shots.at(190), size);
        const Box counter = manaShopBoxes(size).counter;
        EXPECT_GT(changed(run.shots.at(190), run.shots.at(430), counter), 0.02)
            << "the mana counter after the purchase";
        // The purchase's reward box darkens the shop until its Close.
        EXPECT_GT(changed(run.shots.at(390), run.shots.at(430), manaShopBoxes(size).plainRow), 0.5)
            << "the reward box over the shop, then closed";
        const std::filesystem::path docs = dir.path() / "docs";
        const std::string purchases = testsupport::readFileBytes(docs / "purchases.xml");
        EXPECT_NE(purchases.find("name=\"mana1000\""), std::string::npos) << purchases;
        EXPECT_NE(purchases.find("status=\"4\""), std::string::npos) << purchases;
        EXPECT_EQ(purchases.find("status=\"", purchases.find("status=\"4\"") + 1), std::string::npos)
            << "one purchase, delivered\n"
            << purchases;
        EXPECT_NE(testsupport::readFileBytes(docs / "config.txt").find("initgame_params_mana_buy 1000\n"),
                  std::string::npos);

        // Started again, stopped in the mana shop before the buy: the same mana, the same file.
        const Replay again = replay(dir, input, size, 195, {190});
        ASSERT_EQ(again.run.exitCode, 0) << again.run.output;
        expectInOrder(again.run.output, {"screen shown: ShopMoney"});
        EXPECT_LT(changed(run.shots.at(430), again.shots.at(190), counter), 0.01) << "the counter after the restart";
        EXPECT_EQ(testsupport::readFileBytes(docs / "purchases.xml"), purchases);
        EXPECT_NE(testsupport::readFileBytes(docs / "config.txt").find("initgame_params_mana_buy 1000\n"),
                  std::string::npos)
            << "nothing granted twice";
    }
}

// A way into the mana shop: the input file, its window shape, the documents' starting
// settings, the frames, the frame of the mana shop's screenshot and the log lines on the way.
struct ManaShopWay {
    const char* input;
    const char* size;
    const char* config;
    int frames;
    int shopFrame;
    std::vector<std::string> lines;
};

class ManaShopWaysIn : public ::testing::TestWithParam<ManaShopWay> { };

// Each way in reaches the mana shop with the store's prices, bought nothing on the way.
TEST_P(ManaShopWaysIn, ReachTheManaShop)
{
    const ManaShopWay& way = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", way.config);
    const Replay run = replay(dir, way.input, way.size, way.frames, {way.shopFrame}, "verbose");
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    gamerun::expectNoLogFaults(run.run.output);
    std::vector<std::string> lines = way.lines;
    lines.push_back("screen shown: ShopMoney");
    expectInOrder(run.run.output, lines);
    expectManaShop(run.shots.at(way.shopFrame), way.size);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "docs" / "purchases.xml"));
}

// No mana: a good's disabled buy button in the shop asks, and "More mana" opens the mana shop.
// No light and no mana: the garden opens the light box, whose "+4" and "Unlimited" cost mana.
// A fresh garden (landscape): the status bar's sale countdown, where the sale's kit is sold.
constexpr char kNoMana[] = "initgame_params_mana 0\n";
constexpr char kNoLight[] = "initgame_params_mana 0\ninitgame_params_light_type 1\ninitgame_params_light_power 0\n";

const std::vector<std::string> kThroughTheLightBox{"screen shown: Groups", "screen requested: ShopMoney",
                                                   "event: event_messagebox_pentagram_open"};

INSTANTIATE_TEST_SUITE_P(
    Ways, ManaShopWaysIn,
    ::testing::Values(ManaShopWay{"shop_more_mana_1024x768",
                                  "1024x768",
                                  kNoMana,
                                  560,
                                  550,
                                  {"screen shown: Shop", "screen requested: ShopMoney with crossfade"}},
                      ManaShopWay{"shop_more_mana_768x1024",
                                  "768x1024",
                                  kNoMana,
                                  660,
                                  650,
                                  {"command: show_hints", "screen shown: Shop",
                                   "screen requested: ShopMoney with crossfade"}},
                      ManaShopWay{"light_box_more_1024x768", "1024x768", kNoLight, 360, 350, kThroughTheLightBox},
                      ManaShopWay{"light_box_more_768x1024", "768x1024", kNoLight, 360, 350, kThroughTheLightBox},
                      ManaShopWay{"light_box_unlimited_1024x768", "1024x768", kNoLight, 360, 350, kThroughTheLightBox},
                      ManaShopWay{"light_box_unlimited_768x1024", "768x1024", kNoLight, 360, 350, kThroughTheLightBox},
                      ManaShopWay{"sale_bar_1024x768",
                                  "1024x768",
                                  "",
                                  420,
                                  410,
                                  {"screen shown: Groups", "screen requested: ShopMoney with crossfade"}}),
    [](const ::testing::TestParamInfo<ManaShopWay>& info) {
        std::string name = info.param.input;
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

// With no light the light box offers what works on this host: the charges and the unlimited
// light for mana and waiting; no video can play here, so in place of the two video buttons a
// note says so. Light 0 kept without a reload time (an older save) counts down to the next
// charge from now: the time stands after "Next charge in:" and "+1 in" in the status bar.
// The colon of a countdown "...MM:SS" in the box: the third run of inked columns from the right
// (ink: far from the box's commonest colour, for its strongest ink). It is there when it is narrow and drawn in the
// digits' own colour, at least dimmed: its strongest pixel lies from the background the way
// the last digit's does, at least a third as far.
std::string colonFault(const host::Pixels& px, const Box& box)
{
    std::map<std::uint32_t, int> counts;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            ++counts[px.at(x, y) | 0xFF];
    const std::uint32_t background = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                         return a.second < b.second;
                                     })->first;
    const auto offset = [&](std::uint32_t p) {
        return std::vector<double>{static_cast<double>(channel(p, 0) - channel(background, 0)),
                                   static_cast<double>(channel(p, 1) - channel(background, 1)),
                                   static_cast<double>(channel(p, 2) - channel(background, 2))};
    };
    const auto length = [](const std::vector<double>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    // Per column, the pixel farthest from the background.
    std::vector<std::uint32_t> strongest;
    double farthest = 0.0;
    for (int x = box.x0; x < box.x1; ++x) {
        std::uint32_t best = background;
        for (int y = box.y0; y < box.y1; ++y)
            if (length(offset(px.at(x, y))) > length(offset(best)))
                best = px.at(x, y);
        strongest.push_back(best);
        farthest = std::max(farthest, length(offset(best)));
    }
    // Relative to the strongest ink: a countdown behind a box's dimmer is faint but still read.
    std::vector<bool> inked;
    for (std::uint32_t best : strongest)
        inked.push_back(length(offset(best)) > std::max(12.0, farthest / 4));
    struct Run {
        int from, to;
    };
    std::vector<Run> runs;
    for (int i = 0; i < static_cast<int>(inked.size()); ++i)
        if (inked[static_cast<std::size_t>(i)]) {
            if (runs.empty() || runs.back().to != i - 1)
                runs.push_back({i, i});
            else
                runs.back().to = i;
        }
    if (runs.size() < 3)
        return "fewer than three runs of ink";
    const auto strongestOf = [&](const Run& run) {
        std::uint32_t best = background;
        for (int i = run.from; i <= run.to; ++i)
            if (length(offset(strongest[static_cast<std::size_t>(i)])) > length(offset(best)))
                best = strongest[static_cast<std::size_t>(i)];
        return offset(best);
    };
    const Run colon = runs[runs.size() - 3];
    if (colon.to - colon.from + 1 > 4)
        return "no colon: the run before the seconds is " + std::to_string(colon.to - colon.from + 1) + " wide";
    const std::vector<double> digit = strongestOf(runs.back());
    const std::vector<double> dot = strongestOf(colon);
    const double cosine = (digit[0] * dot[0] + digit[1] * dot[1] + digit[2] * dot[2]) / (length(digit) * length(dot));
    if (cosine < 0.9)
        return "the colon is not in the digits' colour (cosine " + std::to_string(cosine) + ")";
    if (length(dot) < length(digit) / 3)
        return "the colon is too faint";
    return "";
}

TEST(FlowBinary, TheLightBoxSaysWhyThereIsNoVideo)
{
    struct Case {
        const char* size;
        Box note;         // the note's line of text, under the countdown
        Box topRow;       // the charges' and the unlimited light's buttons
        Box waitSlot;     // the wait button, centred under them
        Box countdown;    // right of "Next charge in:"
        Box barCountdown; // right of the status bar's charges, "+1 in ..."
    };
    for (const Case& c : {Case{"1024x768",
                               {252, 528, 772, 546},
                               {256, 284, 768, 336},
                               {392, 364, 632, 416},
                               {520, 455, 580, 476},
                               {866, 54, 960, 70}},
                          Case{"768x1024",
                               {124, 656, 644, 674},
                               {128, 412, 640, 464},
                               {264, 492, 504, 544},
                               {392, 583, 452, 604},
                               {618, 54, 712, 70}}}) {
        SCOPED_TRACE(c.size);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        // A refill that runs (from 100 s ago), so the countdowns tick while the box shows.
        testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", std::string(kNoLight) + "light_timer " +
                                                                            std::to_string(std::time(nullptr) - 100) +
                                                                            "\n");
        // Frames 180 and 240 start a second each (the clock starts on a whole one): one odd
        // and one even second, each the frame that rewrites both countdowns.
        const Replay run = replay(dir, std::string("light_box_more_") + c.size, c.size, 242, {180, 240});
        ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
        gamerun::expectNoLogFaults(run.run.output);
        for (int frame : {180, 240}) {
            SCOPED_TRACE(frame);
            EXPECT_EQ(colonFault(run.shots.at(frame), c.countdown), "") << "the box's countdown reads as a clock";
            EXPECT_EQ(colonFault(run.shots.at(frame), c.barCountdown), "") << "the bar's countdown reads as a clock";
        }
        const host::Pixels& box = run.shots.at(180);
        EXPECT_GT(shareOf(box, c.note, near(0x4A3413, 40)), 0.05) << "the note's dark letters";
        EXPECT_LT(shareOf(box, c.note, grassGreen), 0.01) << "no video button";
        EXPECT_GT(shareOf(box, c.topRow, grassGreen), 0.5) << "the charges and the unlimited light";
        EXPECT_GT(shareOf(box, c.waitSlot, grassGreen), 0.5) << "wait";
        EXPECT_GT(shareOf(box, c.countdown, near(0x8A3B12, 40)), 0.05) << "the time to the next charge";
        const auto lightInk = [](std::uint32_t p) {
            return channel(p, 0) > 30 && channel(p, 1) > 30 && channel(p, 2) > 30;
        };
        EXPECT_GT(shareOf(box, c.barCountdown, lightInk), 0.04) << "the status bar's countdown";
    }
}

// The README's example: a tap at 512 652 opens the options screen, and Escape goes back.
TEST(FlowBinary, ReadmeExampleOpensTheOptionsAndEscapeGoesBack)
{
    testsupport::TempDir dir;
    const Replay run = replay(dir, "readme_options", "1024x768", 240, {140, 230});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: MainMenu", "screen requested: Options", "screen shown: Options",
                                   "screen requested: back", "screen shown: MainMenu"});
    EXPECT_GT(shareOf(run.shots.at(140), {0, 600, 40, 640}, near(0x206030)), 0.9) << "the options' backdrop";
    EXPECT_GT(shareOf(run.shots.at(230), kSkyAboveTitle, night), 0.9) << "the main menu's sky";
}

// The menus and play each set their music: with sound effects and voices off, what the mixer
// plays is the music, and it is heard.
TEST(FlowBinary, MenusAndPlayPlayTheirMusic)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "options_sound 0\noptions_voice 0\n");
    const std::string raw = (dir.path() / "audio.raw").string();
    const GameRun run = gamerun::runGame(dir,
                                         "--frames 300 --seed 1 --log verbose --input '" +
                                             flowInput("first_garden_1024x768").string() + "'",
                                         "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectInOrder(run.output, {"screen shown: MainMenu", "command: music_set_pl main", "screen shown: PlayMenu",
                               "command: music_set_pl play", "screen shown: Groups"});
    const std::string samples = testsupport::readFileBytes(raw);
    ASSERT_GT(samples.size(), 40000u);
    // The second half of the run, 16-bit samples: the music is playing.
    int loudest = 0;
    for (std::size_t i = samples.size() / 2 & ~std::size_t{1}; i + 1 < samples.size(); i += 2) {
        const int value = static_cast<std::int16_t>(static_cast<std::uint8_t>(samples[i]) |
                                                    static_cast<std::uint8_t>(samples[i + 1]) << 8);
        loudest = std::max(loudest, std::abs(value));
    }
    EXPECT_GT(loudest, 2000);
}

// The century quest's eleven groups take the closed-groups grid's places for eleven: four to
// a row on each side, the last row of three, none left piled in a corner.
TEST(FlowBinary, ElevenGroupsOfTheCenturyQuestFillTheirGrid)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "flow" / "century_eleven_groups_save.xml",
                               docs / "century_save.xml");
    const Replay run = replay(dir, "century_1024x768", "1024x768", 340, {330});
    ASSERT_EQ(run.run.exitCode, 0) << run.run.output;
    EXPECT_EQ(run.run.output.find("OF_ERROR"), std::string::npos) << run.run.output;
    expectInOrder(run.run.output, {"screen shown: QuestsMenu", "screen shown: GroupsQuestCentury"});
    // Each side's cells of 120 from (20, 208) and (532, 208): a tile in each of the eleven,
    // the backdrop in the twelfth.
    const host::Pixels& pixels = run.shots.at(330);
    for (int side : {20, 532})
        for (int cell = 0; cell < 12; ++cell) {
            const int x = side + 120 * (cell % 4) + 40;
            const int y = 208 + 120 * (cell / 4) + 40;
            const double backdrop = shareOf(pixels, {x, y, x + 32, y + 32}, near(0x14305A));
            if (cell < 11)
                EXPECT_LT(backdrop, 0.5) << "a tile in cell " << cell << " from x " << side;
            else
                EXPECT_GT(backdrop, 0.9) << "no tile in the last cell from x " << side;
        }
}

} // namespace
