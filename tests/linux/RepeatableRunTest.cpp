// Two headless runs of the same input file, seed and save draw the same frames, byte for byte,
// also through the screens that draw random numbers (the reaction's) and the cutscene whose
// stages follow the music's position.
#include "GameRunSupport.h"
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct RepeatCase {
    const char* name;
    // The save of the second garden: unlocked and open, so that starting it plays its cutscene.
    bool secondGardenOpen;
    const char* input;
    std::vector<int> frames;
    // A line of the log that shows the run reached what it is about.
    const char* reached;
    // Two of the frames between which the cutscene's first stage ends, three seconds of game
    // time after its music started, with a flash over the whole window; none when both are 0.
    int beforeStageEnd = 0;
    int afterStageEnd = 0;
};

// The share of pixels whose colour differs between two screenshots; -1 when one is unreadable.
double changedShare(const std::string& pathA, const std::string& pathB)
{
    host::Pixels a;
    host::Pixels b;
    if (!host::readPng(pathA, a) || !host::readPng(pathB, b) || a.width != b.width || a.height != b.height)
        return -1.0;
    return gamerun::changedShare(a, b);
}

const RepeatCase kCases[] = {
    {"the first combination on a fresh save: reaction and result screens",
     false,
     "45 down 512 548\n46 up 512 548\n140 down 692 576\n141 up 692 576\n"
     "250 down 192 384\n251 up 192 384\n320 down 832 384\n321 up 832 384\n"
     "390 down 156 450\n391 up 156 450\n440 down 568 450\n441 up 568 450\n",
     {452, 470, 500, 530, 560, 600, 640},
     "screen requested: ReactionResult"},
    {"the second garden's cutscene with its music",
     true,
     "45 down 512 548\n46 up 512 548\n130 down 692 250\n131 move 592 250\n132 move 492 250\n"
     "133 move 392 250\n134 move 392 250\n135 up 392 250\n200 down 692 576\n201 up 692 576\n"
     "440 down 300 700\n441 up 300 700\n",
     {260, 320, 405, 415, 430, 450, 470},
     "teaser_garden.wav plays from byte 0",
     405,
     415},
};

} // namespace

TEST(RepeatableRun, SameInputSameFramesThroughReactionsAndTheCutscene)
{
    for (const RepeatCase& c : kCases) {
        std::vector<std::string> shots[2];
        for (auto& round : shots) {
            testsupport::TempDir dir;
            std::filesystem::create_directories(dir.path() / "docs");
            if (c.secondGardenOpen)
                std::ofstream(dir.path() / "docs" / "main_game_2_save.xml")
                    << R"(<Save completed="0" save_version="2" episode_version="0">)"
                    << R"(<Unlocked value="1"/><CanOpened value="1"/></Save>)";
            const std::filesystem::path input = dir.path() / "input.txt";
            std::ofstream(input) << c.input;
            std::string flags = "--frames " + std::to_string(c.frames.back() + 1) +
                                " --seed 4 --log verbose --input '" + input.string() + "'";
            for (int frame : c.frames)
                flags += " --screenshot-at " + std::to_string(frame) + ":'" + dir.str() + "/f" + std::to_string(frame) +
                         ".png'";
            const gamerun::GameRun run = gamerun::runGame(dir, flags);
            ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
            ASSERT_NE(run.output.find(c.reached), std::string::npos) << c.name << "\n" << run.output;
            for (int frame : c.frames) {
                round.push_back(testsupport::readFileBytes(dir.path() / ("f" + std::to_string(frame) + ".png")));
                ASSERT_FALSE(round.back().empty()) << c.name << ", frame " << frame;
            }
            if (c.afterStageEnd > 0) {
                const auto path = [&dir](int frame) { return dir.str() + "/f" + std::to_string(frame) + ".png"; };
                EXPECT_GT(changedShare(path(c.beforeStageEnd), path(c.afterStageEnd)), 0.5)
                    << c.name << ": the first stage did not end on the game's clock";
            }
        }
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_TRUE(shots[0][i] == shots[1][i]) << c.name << ": frame " << c.frames[i] << " differs";
    }
}
