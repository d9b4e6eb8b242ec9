// Touches that end without a release, replayed on the game binary over a prepared save: a
// cancel, a lost focus, a second finger and a drag out of the search list each leave the play
// field at rest (nothing combines, no light is spent), and the slider of the start over asks
// after a cancelled drag.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The main menu's play, then the first page's start: the first episode's groups screen.
constexpr char kToTheEpisode[] = "45 down 512 548\n46 up 512 548\n140 down 692 576\n141 up 692 576\n";
// Then the group "Basics" opened on both sides: Air, Earth, Fire and Water in a row at y 450,
// 100 apart, from x 56 on the left and from x 568 on the right.
constexpr char kBothBasicsOpen[] = "240 down 128 320\n241 up 128 320\n270 down 640 320\n271 up 640 320\n";
constexpr int kLeftFire = 256;
constexpr int kRightEarth = 668;
constexpr int kRightWater = 868;
constexpr int kRow = 450;

struct Replay {
    gamerun::GameRun run;
    testsupport::TempDir dir;
    host::Pixels shot(int frame) const
    {
        host::Pixels pixels;
        EXPECT_TRUE(host::readPng((dir.path() / ("f" + std::to_string(frame) + ".png")).string(), pixels)) << frame;
        return pixels;
    }
    bool combined() const { return run.output.find("screen requested: Reaction") != std::string::npos; }
};

// Plays the script on the first episode of the prepared save; a screenshot of each frame named.
void play(Replay& r, const std::string& script, int frames, const std::vector<int>& shots)
{
    std::filesystem::create_directories(r.dir.path() / "docs");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               r.dir.path() / "docs" / "main_game_1_save.xml");
    const std::string input = (r.dir.path() / "input.txt").string();
    std::ofstream(input) << script;
    std::string flags = "--frames " + std::to_string(frames) + " --size 1024x768 --seed 5 --log verbose --resources '" +
                        testsupport::resourcesDir().string() + "' --input '" + input + "'";
    for (int frame : shots)
        flags +=
            " --screenshot-at " + std::to_string(frame) + ":'" + r.dir.str() + "/f" + std::to_string(frame) + ".png'";
    r.run = gamerun::runGame(r.dir, flags);
    ASSERT_EQ(r.run.exitCode, 0) << r.run.output;
    EXPECT_EQ(r.run.output.find("OF_ERROR"), std::string::npos) << r.run.output;
}

// A drag of finger 0 from (x0, y) to (x1, y) in steps of one frame from the given frame on.
std::string drag(int frame, int x0, int x1, int y, int steps)
{
    std::ostringstream out;
    out << frame << " down " << x0 << " " << y << "\n";
    for (int i = 1; i <= steps; ++i)
        out << frame + i << " move " << x0 + (x1 - x0) * i / steps << " " << y << "\n";
    return out.str();
}

std::string tap(int frame, int x, int y)
{
    return std::to_string(frame) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " up " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

int count(const host::Pixels& pixels, int x0, int y0, int x1, int y1, bool (*test)(int, int, int))
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = pixels.at(x, y);
            n += test(gamerun::channel(p, 0), gamerun::channel(p, 1), gamerun::channel(p, 2)) ? 1 : 0;
        }
    return n;
}

bool green(int r, int g, int b)
{
    return r < 150 && g > 180 && b < 120;
}

// Fire's flame on its orange ground.
bool fiery(int r, int g, int b)
{
    return r > 200 && g > 40 && g < 170 && b < 90;
}

// Earth's brown soil.
bool earthy(int r, int g, int b)
{
    return r > 100 && r < 200 && g > 60 && g < 150 && b < 100 && r > g + 20;
}

// The message box's paper (the white group icons are no such colour).
bool cream(int r, int g, int b)
{
    return r > 220 && g > 210 && b > 170 && b < 228 && r - b > 15;
}

// The selection's green ring along the top edge of the tile centred at x on the row.
int ringAbove(const host::Pixels& pixels, int x)
{
    return count(pixels, x - 40, kRow - 47, x + 40, kRow - 40, green);
}

// The left Fire back in its place, its picture whole.
void expectFireAtRest(const host::Pixels& pixels)
{
    EXPECT_GT(count(pixels, kLeftFire - 30, kRow - 28, kLeftFire + 30, kRow + 18, fiery), 800) << "the left Fire";
}

} // namespace

// Fire dragged over the right Water, the touch cancelled, then a tap on the right Earth: the
// stale hover once made Water + Earth react and spent light.
TEST(TouchRun, CancelDuringAHoverThenATapCombinesNothing)
{
    Replay r;
    play(r,
         std::string(kToTheEpisode) + kBothBasicsOpen + drag(320, kLeftFire, kRightWater - 2, kRow, 10) +
             "335 cancel 866 450\n" + tap(360, kRightEarth, kRow),
         420, {345, 410});
    EXPECT_FALSE(r.combined()) << r.run.output;
    expectFireAtRest(r.shot(345));
    const host::Pixels after = r.shot(410);
    expectFireAtRest(after);
    EXPECT_GT(ringAbove(after, kRightEarth), 100) << "the tap selects Earth";
    EXPECT_EQ(ringAbove(after, kRightWater), 0);
}

// The cancelled hover's tile is rebuilt when the right group closes and opens again: the next
// tap reads no freed tile and combines nothing.
TEST(TouchRun, CancelThenTheGroupReopenedThenATapCombinesNothing)
{
    Replay r;
    play(r,
         std::string(kToTheEpisode) + kBothBasicsOpen + drag(320, kLeftFire, kRightWater - 2, kRow, 10) +
             "335 cancel 866 450\n" + tap(350, 584, 176) + tap(400, 640, 320) + tap(450, kRightEarth, kRow),
         500, {390, 490});
    EXPECT_FALSE(r.combined()) << r.run.output;
    EXPECT_EQ(count(r.shot(390), kRightEarth - 30, kRow - 28, kRightEarth + 30, kRow + 18, earthy), 0)
        << "the right group closed";
    const host::Pixels after = r.shot(490);
    expectFireAtRest(after);
    EXPECT_GT(ringAbove(after, kRightEarth), 100) << "the tap selects the new Earth";
}

// Focus lost mid-drag cancels the touch: the next tap is a tap of its own.
TEST(TouchRun, FocusLostMidDragThenATapCombinesNothing)
{
    Replay r;
    play(r,
         std::string(kToTheEpisode) + kBothBasicsOpen + drag(320, kLeftFire, kRightWater - 2, kRow, 10) +
             "335 focus-lost\n340 focus-gained\n" + tap(360, kRightEarth, kRow),
         420, {410});
    EXPECT_FALSE(r.combined()) << r.run.output;
    const host::Pixels after = r.shot(410);
    expectFireAtRest(after);
    EXPECT_GT(ringAbove(after, kRightEarth), 100);
}

// Two fingers drag at once and lift one after the other: the finger left over makes no tap,
// so a tap on Water selects Water instead of combining it with a phantom selection.
TEST(TouchRun, TwoFingersThenReleaseSelectNothing)
{
    std::ostringstream fingers;
    fingers << "320 down " << kLeftFire << " 450 0\n320 down " << kRightEarth << " 450 1\n";
    for (int i = 1; i <= 5; ++i)
        fingers << 320 + i << " move " << kLeftFire + 10 * i << " 450 0\n"
                << 320 + i << " move " << kRightEarth + 2 * i << " 450 1\n";
    fingers << "330 up 306 450 0\n332 up 678 450 1\n";
    Replay r;
    play(r, std::string(kToTheEpisode) + kBothBasicsOpen + fingers.str() + tap(360, kRightWater, kRow), 420,
         {340, 410});
    EXPECT_FALSE(r.combined()) << r.run.output;
    const host::Pixels released = r.shot(340);
    EXPECT_EQ(ringAbove(released, kRightEarth), 0) << "no phantom tap on Earth";
    expectFireAtRest(released);
    const host::Pixels after = r.shot(410);
    EXPECT_GT(ringAbove(after, kRightWater), 100);
    EXPECT_EQ(ringAbove(after, kRightEarth), 0);
}

// A drag from the right search list heading sideways and down the screen: the picture's drag,
// not a scroll; dropped on the left Water it combines.
TEST(TouchRun, DiagonalDragFromTheSearchListOntoATileCombines)
{
    std::ostringstream diagonal;
    diagonal << "340 down 588 548\n";
    for (int i = 1; i <= 12; ++i)
        diagonal << 340 + i << " move " << 588 - i * 58 / 3 << " " << 548 - i * 98 / 12 << "\n";
    diagonal << "353 up 356 450\n";
    Replay r;
    play(r, std::string(kToTheEpisode) + tap(240, 984, 632) + tap(300, 128, 320) + diagonal.str(), 420, {350});
    const host::Pixels dragging = r.shot(350);
    EXPECT_GT(count(dragging, 548, 345, 628, 400, earthy), 800) << "the list did not scroll: Earth in its place";
    EXPECT_GT(count(dragging, 340, 420, 450, 500, fiery), 800) << "the dragged Fire over the left panel";
    EXPECT_NE(r.run.output.find("screen requested: Reaction"), std::string::npos) << r.run.output;
}

// The slider's drag cancelled halfway slides back and asks nothing; a full drag afterwards asks.
TEST(TouchRun, SliderCancelThenAFullDragAsks)
{
    Replay r;
    play(r,
         std::string(kToTheEpisode) + drag(240, 56, 150, 712, 6) + "250 cancel 150 712\n" +
             drag(280, 56, 292, 712, 16) + "297 up 292 712\n",
         340, {275, 330});
    EXPECT_LT(count(r.shot(275), 500, 390, 700, 450, cream), 200) << "no question after the cancel";
    EXPECT_GT(count(r.shot(330), 500, 390, 700, 450, cream), 8000) << "the question after the full drag";
}
