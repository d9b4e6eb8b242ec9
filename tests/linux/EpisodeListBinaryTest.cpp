// The episode tree in the game binary, reached by a replayed player from the play menu, on
// a save whose first main game is complete: tapping that episode asks whether to play it
// again, and "Yes" hands it to the application as it is, without a reset.

#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using gamerun::channel;
using gamerun::GameRun;
using gamerun::runGame;

struct Area {
    int x0, y0, x1, y1;
    int size() const { return (x1 - x0) * (y1 - y0); }
};

// tree_main_game.xml: the trunk and the first episode's node; message_box.xml at (262, 234).
constexpr Area kTrunk{504, 300, 520, 470};
constexpr Area kFirstNode{392, 490, 632, 580};
constexpr Area kMessage{292, 264, 732, 420};

double share(const host::Pixels& pixels, const Area& a, const std::function<bool(std::uint32_t)>& test)
{
    int hits = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return static_cast<double>(hits) / a.size();
}

// The trunk's bark (6B4A2B).
bool bark(std::uint32_t p)
{
    return std::abs(channel(p, 0) - 0x6B) < 12 && std::abs(channel(p, 1) - 0x4A) < 12 &&
           std::abs(channel(p, 2) - 0x2B) < 12;
}

bool buttonBlue(std::uint32_t p)
{
    return channel(p, 2) > 150 && channel(p, 2) > channel(p, 0) + 60;
}

// The share of pixels in the area that differ clearly between two pictures.
double changed(const host::Pixels& a, const host::Pixels& b, const Area& area)
{
    int hits = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            int difference = 0;
            for (int c = 0; c < 3; ++c)
                difference += std::abs(channel(a.at(x, y), c) - channel(b.at(x, y), c));
            hits += difference > 40 ? 1 : 0;
        }
    return static_cast<double>(hits) / area.size();
}

} // namespace

TEST(EpisodeListBinary, CompletedEpisodeAsksAndYesPlaysItUnchanged)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    // An old save whose first main game was played through (converted at start-up).
    testsupport::writeFileBytes(docs / "config.txt",
                                "max_episode 2\nepisode 2\nhas_save_princess 1\npassed_save_princess 1\nmusic 0\n");
    testsupport::writeFileBytes(docs / "found_elements_save.txt", "Sea\r\nSnow\r\n");

    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n"
                            "# the episode tree in the play menu\n150 down 190 282\n151 up 190 282\n"
                            "# the first main game\n230 down 512 535\n231 up 512 535\n"
                            "# Yes\n290 down 372 486\n291 up 372 486\n";
    const std::string tree = (dir.path() / "tree.png").string();
    const std::string box = (dir.path() / "box.png").string();
    const std::string played = (dir.path() / "played.png").string();
    const GameRun run =
        runGame(dir, "--frames 390 --seed 3 --log notice --input '" + input + "' --screenshot-at 225:'" + tree +
                         "' --screenshot-at 280:'" + box + "' --screenshot-at 380:'" + played + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    const std::size_t treeShown = run.output.find("screen requested: TreeMainGame");
    ASSERT_NE(treeShown, std::string::npos) << run.output;
    // "Yes" hands the episode to the application, which shows the screen its game flow
    // names (this converted save's completed game runs its due "finish" again).
    const std::size_t asked = run.output.find("box.png", treeShown);
    ASSERT_NE(asked, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("screen requested:", asked), std::string::npos) << run.output;

    host::Pixels treePixels;
    host::Pixels boxPixels;
    host::Pixels playedPixels;
    ASSERT_TRUE(host::readPng(tree, treePixels)) << tree;
    ASSERT_TRUE(host::readPng(box, boxPixels)) << box;
    ASSERT_TRUE(host::readPng(played, playedPixels)) << played;

    // The tree: its trunk and the first episode's button.
    EXPECT_GT(share(treePixels, kTrunk, bark), 0.9);
    EXPECT_GT(share(treePixels, kFirstNode, buttonBlue), 0.3);
    // The question over it, and the episode played afterwards: the tree has gone.
    EXPECT_GT(changed(treePixels, boxPixels, kMessage), 0.5);
    EXPECT_LT(share(playedPixels, kTrunk, bark), 0.1);

    // Played as it was: still complete, nothing reset.
    const std::string firstGame = testsupport::readFileBytes(docs / "main_game_1_save.xml");
    EXPECT_NE(firstGame.find("completed=\"1\""), std::string::npos) << firstGame;
}
