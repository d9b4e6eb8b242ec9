// The mouse wheel in the game binary: a replayed wheel over the encyclopedia's list scrolls it,
// in both window shapes; the same wheel beside the list leaves it where it was.
#include "GameRunSupport.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

struct WheelCase {
    const char* name;
    const char* size;
    // The main menu's encyclopedia button, a point over its list and one beside it.
    int buttonX, buttonY;
    int overX, overY;
    int besideX, besideY;
    gamerun::PixelBox list;
};

const WheelCase kWheelCases[] = {
    {"landscape", "1024x768", 832, 652, 280, 400, 780, 400, {16, 120, 536, 752}},
    {"portrait", "768x1024", 544, 824, 380, 700, 380, 300, {120, 536, 640, 920}},
};

} // namespace

TEST(WheelRun, TheWheelScrollsTheListUnderThePointer)
{
    for (const WheelCase& c : kWheelCases) {
        for (bool over : {true, false}) {
            testsupport::TempDir dir;
            const std::string input = (dir.path() / "input.txt").string();
            // Three steps towards the player: the list moves on towards its end.
            std::ofstream(input) << "45 down " << c.buttonX << ' ' << c.buttonY << "\n46 up " << c.buttonX << ' '
                                 << c.buttonY << "\n150 wheel " << (over ? c.overX : c.besideX) << ' '
                                 << (over ? c.overY : c.besideY) << " -3\n";
            const std::string before = dir.str() + "/before.png";
            const std::string after = dir.str() + "/after.png";
            const gamerun::GameRun run =
                gamerun::runGame(dir, std::string("--frames 211 --seed 4 --log notice --size ") + c.size +
                                          " --input '" + input + "' --screenshot-at 149:'" + before +
                                          "' --screenshot-at 210:'" + after + "'");
            ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            ASSERT_NE(run.output.find("screen requested: Encyclopedia"), std::string::npos) << c.name;
            host::Pixels a;
            host::Pixels b;
            ASSERT_TRUE(host::readPng(before, a) && host::readPng(after, b)) << c.name;
            if (over)
                EXPECT_GT(gamerun::changedShare(a, b, c.list), 0.2) << c.name << ": the list did not scroll";
            else
                EXPECT_LT(gamerun::changedShare(a, b, c.list), 0.02)
                    << c.name << ": the list scrolled by a wheel beside it";
        }
    }
}
