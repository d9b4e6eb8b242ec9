// The puzzles menu reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: the play menu's button opens it, the locked
// second puzzle's sign asks its price and yes unlocks it, and the first puzzle's tile opens
// its play screen with the target in the status bar.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::PixelBox;
using gamerun::runGame;

struct Shape {
    const char* name;
    const char* size;
    PixelBox firstTile;
    PixelBox unlockSign;
    PixelBox boxParchment;
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", {152, 150, 452, 450}, {612, 350, 832, 422}, {290, 400, 440, 440}},
    {"Portrait", "768x1024", {234, 130, 534, 430}, {274, 700, 494, 772}, {170, 520, 320, 560}},
};

// The status bar's picture of the target, top left in both shapes.
constexpr PixelBox kTarget = {12, 20, 88, 76};

// No fault in the log but the host's missing sound card and planet file.
void expectNoFaults(const GameRun& run)
{
    gamerun::expectNoLogFaults(run.output, {"Planet file"});
}

bool signBlue(std::uint32_t p)
{
    return gamerun::channel(p, 2) > 180 && gamerun::channel(p, 0) < 120 && gamerun::channel(p, 1) < 170;
}

class PuzzlesBinary : public testing::TestWithParam<Shape> { };

TEST_P(PuzzlesBinary, TheMenuSellsTheLockedPuzzleAndOpensTheFirst)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("puzzles_menu_") + shape.size + ".txt")).string();
    const GameRun run =
        runGame(dir, std::string("--frames 660 --seed 1 --log notice --size ") + shape.size + " --input '" + input +
                         "'" + gamerun::screenshotFlags(dir, {280, 380, 470, 640}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectNoFaults(run);
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: PuzzlesMenu");
    lines.next("screen shown: GroupsPuzzle");

    // The second puzzle is locked: its sign offers it.
    const host::Pixels menu = gamerun::readShot(dir, 280);
    EXPECT_GT(gamerun::shareOf(menu, shape.unlockSign, signBlue), 0.3) << "the locked puzzle's sign";

    // The sign asks the price.
    const host::Pixels asked = gamerun::readShot(dir, 380);
    const auto parchment = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) > 190 && gamerun::channel(p, 2) > 170;
    };
    EXPECT_GT(gamerun::shareOf(asked, shape.boxParchment, parchment), 0.8) << "the price question";

    // Yes unlocked it: the sign and the veil are gone, the first tile is as it was.
    const host::Pixels unlocked = gamerun::readShot(dir, 470);
    EXPECT_LT(gamerun::shareOf(unlocked, shape.unlockSign, signBlue), 0.01) << "the sign after the unlock";
    EXPECT_LT(gamerun::changedShare(menu, unlocked, shape.firstTile), 0.01);

    // The first puzzle's play screen, its target in the status bar.
    const host::Pixels play = gamerun::readShot(dir, 640);
    const auto red = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) < 110 && gamerun::channel(p, 2) < 100;
    };
    EXPECT_GT(gamerun::shareOf(play, kTarget, red), 0.03) << "the rainbow of the target";
    EXPECT_EQ(gamerun::shareOf(unlocked, kTarget, red), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PuzzlesBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// The first puzzle played through by touches: a pair of an element held once is refused with
// its box, the four reactions to the Rainbow win, the win box shows the episode's picture and
// the fullscreen promotion follows it (its pictures downloaded by an earlier run); the solved
// puzzle shows its log and its big Next leads back to the menu, where the tile is
// marked solved. Played again after its question, the undo button plays the
// last reaction back on the undo screen and takes the win back; back from the puzzle then
// leads to the puzzles menu (the undo screen stays out of the history, it once looped).
struct SolveShape {
    const char* name;
    const char* size;
    PixelBox refusalParchment;
    PixelBox winParchment;
    PixelBox winIcon;
    PixelBox readyMark;
    // Around the undo screen's ring, which the Rainbow's tile circles.
    PixelBox undoneRainbow;
    PixelBox promotionLogo;
    // Sky of the promotion's background picture, clear of the logo and the text.
    PixelBox promotionSky;
    // The way on, shown only while solved (portrait once had none). Portrait: the Energy
    // group, gone while Energy is in the Rainbow and back after the undo. An empty box is not
    // checked.
    PixelBox wayOn;
    PixelBox energyGroup;
    // The Rainbow's tile in the last row of the log, which the solved puzzle opens: on the left
    // in landscape (once an empty grey pane), under the status bar in portrait (once absent).
    PixelBox loggedRainbow;
    // Portrait, the result page of two results: between the two group tiles, and the tiles.
    PixelBox tilesGap;
    PixelBox tiles;
};

const SolveShape kSolveShapes[] = {
    {"Landscape",
     "1024x768",
     {290, 400, 440, 440},
     {290, 440, 440, 480},
     {450, 240, 574, 320},
     {392, 166, 436, 210},
     {260, 200, 700, 600},
     {432, 130, 592, 290},
     {130, 100, 400, 200},
     {810, 690, 990, 740},
     {},
     {212, 592, 268, 648},
     {},
     {}},
    {"Portrait",
     "768x1024",
     {170, 520, 320, 560},
     {150, 570, 300, 610},
     {320, 365, 450, 450},
     {474, 146, 518, 190},
     {180, 330, 600, 720},
     {304, 200, 464, 360},
     {100, 130, 290, 190},
     {450, 935, 630, 1010},
     {350, 480, 416, 545},
     {282, 485, 334, 530},
     {372, 170, 396, 250},
     {280, 170, 360, 250}},
};

class PuzzleSolveBinary : public testing::TestWithParam<SolveShape> { };

TEST_P(PuzzleSolveBinary, ARefusedPairThenTheRainbowWinsAndUndoTakesTheWinBack)
{
    const SolveShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("puzzle_solve_") + shape.size + ".txt")).string();
    gamerun::downloadFullscreenPromo(dir);
    const GameRun run =
        runGame(dir, std::string("--frames 5120 --seed 1 --log notice --size ") + shape.size + " --input '" + input +
                         "'" + gamerun::screenshotFlags(dir, {660, 1800, 3630, 3715, 3800, 4050, 4420, 4970, 5110}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    expectNoFaults(run);
    Lines lines(run.output);
    lines.next("screen shown: PuzzlesMenu");
    lines.next("screen shown: GroupsPuzzle");
    for (int i = 0; i < 4; ++i)
        lines.next("screen shown: ReactionResult");
    lines.next("screen shown: PuzzlesMenu");
    lines.next("screen shown: GroupsPuzzle");
    lines.next("screen shown: UndoLayout");
    lines.next("screen shown: ReactionResult");
    lines.next("screen shown: GroupsPuzzle");
    lines.next("screen shown: PuzzlesMenu");
    const std::size_t undoShown = run.output.rfind("screen shown: UndoLayout");
    EXPECT_LT(undoShown, run.output.rfind("screen shown: ReactionResult")) << "back played the undo again";

    const auto parchment = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) > 190 && gamerun::channel(p, 2) > 170;
    };
    const auto red = [](std::uint32_t p) {
        return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) < 110 && gamerun::channel(p, 2) < 100;
    };
    const auto green = [](std::uint32_t p) {
        return gamerun::channel(p, 1) > 150 && gamerun::channel(p, 0) < 120 && gamerun::channel(p, 2) < 120;
    };
    // The Energy group's grey, darker than the white clouds of the weather group.
    const auto grey = [](std::uint32_t p) {
        const int r = gamerun::channel(p, 0);
        return r > 100 && r < 200 && std::abs(r - gamerun::channel(p, 1)) < 12 &&
               std::abs(r - gamerun::channel(p, 2)) < 20;
    };

    const host::Pixels refused = gamerun::readShot(dir, 660);
    EXPECT_GT(gamerun::shareOf(refused, shape.refusalParchment, parchment), 0.8) << "the refusal box";
    EXPECT_EQ(gamerun::shareOf(refused, shape.winIcon, red), 0.0);

    // The result page of Cloud and Fog: the target's name clear of its picture, which takes the
    // Rainbow's width at the bar's height (the name once ran over it); upright, the two group
    // tiles (and the pictures under them) stand apart (they once overlapped).
    const host::Pixels result = gamerun::readShot(dir, 1800);
    const auto goalYellow = gamerun::near(0xFFE680, 60);
    EXPECT_EQ(gamerun::shareOf(result, {90, 28, 99, 72}, goalYellow), 0.0) << "the target's name over its picture";
    EXPECT_GT(gamerun::shareOf(result, {100, 28, 240, 72}, goalYellow), 0.05) << "the target's name";
    if (shape.tilesGap.x1 > 0) {
        const auto tileBlue = [](std::uint32_t p) {
            return gamerun::channel(p, 2) > 150 && gamerun::channel(p, 1) > 100;
        };
        EXPECT_EQ(gamerun::shareOf(result, shape.tilesGap, tileBlue), 0.0) << "the result tiles overlap";
        EXPECT_GT(gamerun::shareOf(result, shape.tiles, tileBlue), 0.3) << "the result tiles";
    }

    const host::Pixels won = gamerun::readShot(dir, 3630);
    EXPECT_GT(gamerun::shareOf(won, shape.winParchment, parchment), 0.8) << "the win box";
    EXPECT_GT(gamerun::shareOf(won, shape.winIcon, red), 0.05) << "the rainbow picture in the win box";

    // The fullscreen promotion after the win box: the shipped promo's logo ring and night sky.
    const auto logoRing = gamerun::near(0xFFB347, 40);
    const auto sky = gamerun::near(0x1A2869, 24);
    const host::Pixels promotion = gamerun::readShot(dir, 3715);
    EXPECT_GT(gamerun::shareOf(promotion, shape.promotionLogo, logoRing), 0.12) << "the promotion's logo";
    EXPECT_GT(gamerun::shareOf(promotion, shape.promotionSky, sky), 0.8) << "the promotion's background";
    EXPECT_LT(gamerun::shareOf(won, shape.promotionLogo, logoRing), 0.05);
    EXPECT_LT(gamerun::shareOf(won, shape.promotionSky, sky), 0.05);

    const host::Pixels menu = gamerun::readShot(dir, 4050);
    EXPECT_GT(gamerun::shareOf(menu, shape.readyMark, green), 0.5) << "the solved mark of the first tile";
    EXPECT_EQ(gamerun::shareOf(refused, shape.readyMark, green), 0.0);

    // Undo: the Rainbow goes back into its reaction, and with it what the win brought.
    EXPECT_GT(gamerun::shareOf(gamerun::readShot(dir, 4420), shape.undoneRainbow, red), 0.001)
        << "the Rainbow on the undo screen";
    const host::Pixels solved = gamerun::readShot(dir, 3800);
    const host::Pixels undone = gamerun::readShot(dir, 4970);
    if (shape.wayOn.x1 > 0) {
        EXPECT_GT(gamerun::shareOf(solved, shape.wayOn, green), 0.3) << "the way on once solved";
        EXPECT_EQ(gamerun::shareOf(undone, shape.wayOn, green), 0.0) << "no way on after the undo";
    }
    if (shape.loggedRainbow.x1 > 0) {
        EXPECT_GT(gamerun::shareOf(solved, shape.loggedRainbow, red), 0.015) << "the Rainbow in the log";
        EXPECT_EQ(gamerun::shareOf(undone, shape.loggedRainbow, red), 0.0) << "the play field after the undo";
    }
    if (shape.energyGroup.x1 > 0) {
        EXPECT_LT(gamerun::shareOf(solved, shape.energyGroup, grey), 0.05) << "Energy spent on the Rainbow";
        EXPECT_GT(gamerun::shareOf(undone, shape.energyGroup, grey), 0.3) << "Energy back after the undo";
    }

    // Back from the puzzle: the puzzles menu as it was before the puzzle was played again.
    const host::Pixels backInMenu = gamerun::readShot(dir, 5110);
    EXPECT_LT(gamerun::changedShare(menu, backInMenu), 0.05) << "the puzzles menu";
    EXPECT_GT(gamerun::changedShare(undone, backInMenu), 0.2) << "not the puzzle";

    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "puzzle_1_save.xml");
    EXPECT_NE(save.find("completed=\"0\""), std::string::npos) << save;
    EXPECT_NE(save.find("showWinDlg\">0<"), std::string::npos) << save;
    EXPECT_NE(save.find("gameWin\">1<"), std::string::npos) << save;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PuzzleSolveBinary, testing::ValuesIn(kSolveShapes),
                         [](const testing::TestParamInfo<SolveShape>& info) { return std::string(info.param.name); });

} // namespace
