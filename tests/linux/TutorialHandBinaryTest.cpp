// The pointing hand beside the first main game's start button in the game binary: a replayed
// player taps play, and screenshots a few frames apart find the hand's blue cuff at different
// places, never further apart than its 14-unit gesture.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using gamerun::channel;
using gamerun::runGame;

// The front page starts at (482, 120) of a 1024 × 768 run; the hand's container stands at
// (338, 424) of the page and its cuff covers x 52 to 62 of the 64 × 64 picture.
constexpr int kPageX = 482;
constexpr int kPageY = 120;
constexpr int kCuffLeft = kPageX + 338 + 52;
constexpr int kGesture = 14;

bool cuffBlue(std::uint32_t p)
{
    return std::abs(channel(p, 0) - 0x6F) < 12 && std::abs(channel(p, 1) - 0xB7) < 12 &&
           std::abs(channel(p, 2) - 0xFF) < 12;
}

// The leftmost column of the cuff in a band across the middle of the hand; -1 without one.
int cuffLeft(const host::Pixels& pixels)
{
    const int y0 = kPageY + 424 + 24;
    const int y1 = kPageY + 424 + 44;
    for (int x = kCuffLeft - kGesture - 8; x < kCuffLeft + 16; ++x) {
        int hits = 0;
        for (int y = y0; y < y1; ++y)
            hits += cuffBlue(pixels.at(x, y)) ? 1 : 0;
        if (hits > (y1 - y0) / 2)
            return x;
    }
    return -1;
}

} // namespace

TEST(TutorialHandBinary, TheHandBesideTheStartButtonMovesByItsOffset)
{
    testsupport::TempDir dir;
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n";
    std::string flags = "--frames 160 --seed 3 --log notice --input '" + input + "'";
    std::vector<std::string> shots;
    for (int frame = 125; frame <= 155; frame += 6) {
        shots.push_back((dir.path() / ("hand_" + std::to_string(frame) + ".png")).string());
        flags += " --screenshot-at " + std::to_string(frame) + ":'" + shots.back() + "'";
    }
    const gamerun::GameRun run = runGame(dir, flags);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;

    std::vector<int> lefts;
    for (const std::string& shot : shots) {
        host::Pixels pixels;
        ASSERT_TRUE(host::readPng(shot, pixels)) << shot;
        lefts.push_back(cuffLeft(pixels));
        SCOPED_TRACE(shot);
        ASSERT_NE(lefts.back(), -1);
        // The page's own placement leaves a few pixels' play around where the layout puts it.
        EXPECT_LE(lefts.back(), kCuffLeft + 6);
        EXPECT_GE(lefts.back(), kCuffLeft - kGesture - 6);
    }
    const auto [lowest, highest] = std::minmax_element(lefts.begin(), lefts.end());
    std::string seen;
    for (int left : lefts)
        seen += std::to_string(left) + " ";
    EXPECT_GE(*highest - *lowest, 5) << "the hand stood still: " << seen;
    EXPECT_LE(*highest - *lowest, kGesture + 1) << "the hand went further than its offset: " << seen;
}
