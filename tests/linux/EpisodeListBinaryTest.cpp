// The episode lists in the game binary, reached by a replayed player from the play menu on
// prepared saves: on the tree a completed episode asks whether to play it again, and "Yes"
// hands it over as it is; on the quests menu a confirmed reset starts a quest over, and a
// quest's play screen leads to its progress screen.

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
#include <vector>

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
// groups.xml: the play screen's backdrop, left of its groups.
constexpr Area kPlayBackdrop{0, 110, 14, 300};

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

// One opened element of a quest save; the flags as the episode gives them.
std::string savedElement(const std::string& name, const std::string& group, bool initial, bool quest = false,
                         bool adult = false)
{
    return "<Element ghost_time=\"0\" count=\"1\" initial=\"" + std::string(initial ? "1" : "0") +
           "\" discovered=\"1\" name=\"" + name +
           "\" tags=\"\" jsondata=\"\"><Final>0</Final><HasPair>1</HasPair>"
           "<Consumable>0</Consumable><RequiredForWin>1</RequiredForWin><Adult>" +
           (adult ? "1" : "0") + "</Adult><Quest>" + (quest ? "1" : "0") + "</Quest><AsLast>0</AsLast><Group>" + group +
           "</Group></Element>";
}

// A quest save with the start elements and the further ones given as (name, group, quest, adult).
struct Opened {
    std::string name;
    std::string group;
    bool quest = false;
    bool adult = false;
};

std::string questSave(const std::vector<Opened>& opened)
{
    std::string xml = "<Save completed=\"0\" save_version=\"2\" episode_version=\"0\" version=\"1.0.0\"><ElementList>";
    for (const char* start : {"Air", "Earth", "Fire", "Water"})
        xml += savedElement(start, "Basics", true);
    for (const Opened& element : opened)
        xml += savedElement(element.name, element.group, false, element.quest, element.adult);
    return xml + "</ElementList></Save>";
}

// How many pixels of the area are near the colour (each channel within 24).
double nearColour(const host::Pixels& pixels, const Area& area, std::uint32_t rgb)
{
    return share(pixels, area, [rgb](std::uint32_t p) {
        return std::abs(channel(p, 0) - static_cast<int>(rgb >> 16 & 0xFF)) < 24 &&
               std::abs(channel(p, 1) - static_cast<int>(rgb >> 8 & 0xFF)) < 24 &&
               std::abs(channel(p, 2) - static_cast<int>(rgb & 0xFF)) < 24;
    });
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
                            "# Yes\n290 down 372 486\n291 up 372 486\n"
                            "# the garden, far along, offers the locked puzzle: No\n330 down 652 486\n331 up 652 486\n";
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
    // "Yes" opens the episode's play screen, not the main menu that its due "finish" (this
    // converted save's game has just been completed) would lead to.
    const std::size_t asked = run.output.find("box.png", treeShown);
    ASSERT_NE(asked, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("screen shown: Groups", asked), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("screen requested: MainMenu", asked), std::string::npos) << run.output;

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
    EXPECT_GT(nearColour(playedPixels, kPlayBackdrop, 0x14305A), 0.9) << "the play screen's backdrop";

    // Played as it was: still complete, nothing reset.
    const std::string firstGame = testsupport::readFileBytes(docs / "main_game_1_save.xml");
    EXPECT_NE(firstGame.find("completed=\"1\""), std::string::npos) << firstGame;
}

// quests_menu.xml: the castaway's tile (second row) and its reset button, the reset toggle;
// the play screen's progress button; quest_castaway_progress.xml: the first two places of
// the marker (red, E8412C).
constexpr Area kCastawayReset{329, 374, 449, 402};
constexpr Area kFirstPlace{132, 412, 168, 448};
constexpr Area kSecondPlace{312, 342, 348, 378};
constexpr std::uint32_t kMarker = 0xE8412C;

TEST(EpisodeListBinary, QuestResetConfirmedStartsItOverAndItsProgressShowsTheStart)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    // Halfway home: island, driftwood and raft found.
    testsupport::writeFileBytes(docs / "castaway_save.xml",
                                questSave({{"Island", "Castaway"}, {"Driftwood", "Castaway"}, {"Raft", "Castaway"}}));

    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input)
        << "# play, then the quests\n45 down 512 548\n46 up 512 548\n150 down 190 382\n151 up 190 382\n"
           "# the castaway and its progress, then back to the quests\n230 down 389 318\n231 up 389 318\n"
           "340 down 512 136\n341 up 512 136\n440 down 84 684\n441 up 84 684\n"
           "520 down 372 724\n521 up 372 724\n"
           "# show the reset buttons\n600 down 940 684\n601 up 940 684\n"
           "# reset the castaway\n660 down 389 388\n661 up 389 388\n"
           "# Yes\n730 down 372 486\n731 up 372 486\n"
           "# its progress screen again\n840 down 512 136\n841 up 512 136\n";
    const std::string before = (dir.path() / "before.png").string();
    const std::string menu = (dir.path() / "menu.png").string();
    const std::string resets = (dir.path() / "resets.png").string();
    const std::string box = (dir.path() / "box.png").string();
    const std::string progress = (dir.path() / "progress.png").string();
    const GameRun run =
        runGame(dir, "--frames 950 --seed 3 --log notice --input '" + input + "' --screenshot-at 430:'" + before +
                         "' --screenshot-at 595:'" + menu + "' --screenshot-at 650:'" + resets +
                         "' --screenshot-at 720:'" + box + "' --screenshot-at 940:'" + progress + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    const std::size_t asked = run.output.find("box.png");
    ASSERT_NE(asked, std::string::npos) << run.output;
    const std::size_t played = run.output.find("screen requested: GroupsQuestCastaway", asked);
    ASSERT_NE(played, std::string::npos) << "Yes plays the quest\n" << run.output;
    EXPECT_NE(run.output.find("screen requested: CastawayProgress", played), std::string::npos) << run.output;

    // Started over: only the start elements are left.
    const std::string save = testsupport::readFileBytes(docs / "castaway_save.xml");
    EXPECT_EQ(save.find("name=\"Raft\""), std::string::npos) << save;
    EXPECT_NE(save.find("name=\"Air\""), std::string::npos) << save;

    host::Pixels beforePixels;
    host::Pixels menuPixels;
    host::Pixels resetPixels;
    host::Pixels boxPixels;
    host::Pixels progressPixels;
    ASSERT_TRUE(host::readPng(before, beforePixels)) << before;
    ASSERT_TRUE(host::readPng(menu, menuPixels)) << menu;
    ASSERT_TRUE(host::readPng(resets, resetPixels)) << resets;
    ASSERT_TRUE(host::readPng(box, boxPixels)) << box;
    ASSERT_TRUE(host::readPng(progress, progressPixels)) << progress;
    // The reset buttons appear under the tiles, then the question over the menu.
    EXPECT_GT(changed(menuPixels, resetPixels, kCastawayReset), 0.3);
    EXPECT_GT(changed(resetPixels, boxPixels, kMessage), 0.5);
    // Three of seven found put the marker at the second place; started over, at the first.
    EXPECT_GT(nearColour(beforePixels, kSecondPlace, kMarker), 0.3);
    EXPECT_LT(nearColour(beforePixels, kFirstPlace, kMarker), 0.02);
    EXPECT_GT(nearColour(progressPixels, kFirstPlace, kMarker), 0.3);
    EXPECT_LT(nearColour(progressPixels, kSecondPlace, kMarker), 0.02);
}

// quest_gifts_progress.xml: the lower body of the first figure (zombie, 6FA35A once it has its
// present) and of the robot below it (grey without all five drinks: 8A8F9C at 85% over the red).
constexpr Area kZombieBody{185, 245, 210, 255};
constexpr Area kRobotBody{185, 445, 210, 455};
constexpr std::uint32_t kZombie = 0x6FA35A;
constexpr std::uint32_t kGreyOverRed = 0x8A7C8D;

TEST(EpisodeListBinary, QuestPlayScreenLeadsToItsProgress)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    // The zombie's present and four of the robot's five drinks.
    testsupport::writeFileBytes(docs / "gifts_save.xml", questSave({{"Life", "Gifts"},
                                                                    {"Wrapping", "Gifts"},
                                                                    {"Still", "Spirits", false, true},
                                                                    {"Grain", "Gifts"},
                                                                    {"Brains present", "Gifts", true},
                                                                    {"Rum present", "Spirits", true, true},
                                                                    {"Absinthe present", "Spirits", true, true},
                                                                    {"Beer present", "Spirits", true, true},
                                                                    {"Tequila present", "Spirits", true, true}}));

    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "45 down 512 548\n46 up 512 548\n150 down 190 382\n151 up 190 382\n"
                            "# the gifts quest, then its progress\n230 down 639 318\n231 up 639 318\n"
                            "340 down 512 136\n341 up 512 136\n";
    const std::string progress = (dir.path() / "progress.png").string();
    const GameRun run = runGame(dir, "--frames 450 --seed 3 --log notice --input '" + input +
                                         "' --screenshot-at 440:'" + progress + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("OF_ERROR"), std::string::npos) << run.output;
    const std::size_t played = run.output.find("screen requested: GroupsQuestGifts");
    ASSERT_NE(played, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("screen requested: GiftsProgress", played), std::string::npos) << run.output;

    host::Pixels pixels;
    ASSERT_TRUE(host::readPng(progress, pixels)) << progress;
    EXPECT_GT(nearColour(pixels, kZombieBody, kZombie), 0.8);
    EXPECT_LT(nearColour(pixels, kRobotBody, kZombie), 0.1);
    EXPECT_GT(nearColour(pixels, kRobotBody, kGreyOverRed), 0.6);
}
