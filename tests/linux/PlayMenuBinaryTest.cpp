// The play menu's episode pages in the game binary, reached by a replayed player who taps
// play, looks at the front page and drags the second one to the front: each page shows its
// element's picture in its key colour, a locked episode its veil and lock, an unlocked one
// its found count and percentage. Started on an old save, the game converts it first, and
// the menu shows the badge of the new main game and the tick of the completed one.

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

// The front page of the carousel starts at (482, 120) of a 1024 × 768 run: the main games
// pane at x 360, the 420 × 500 page centred in the 664 × 540 carousel at y 100.
constexpr Area onPage(int x0, int y0, int x1, int y1)
{
    return {482 + x0, 120 + y0, 482 + x1, 120 + y1};
}

// Where our layouts put the parts of a page (episode_page.xml, main_game_menu.xml).
// The element's 88 × 64 cell is at (166, 94): its left strip is clear of the lock.
constexpr Area kIconKey = onPage(168, 104, 178, 152);
constexpr Area kLockBody = onPage(192, 144, 228, 155);
constexpr Area kStartButton = onPage(96, 424, 324, 488);
constexpr Area kCount = onPage(90, 458, 330, 484);
constexpr Area kPercentage = onPage(292, 132, 404, 168);
constexpr Area kTick = onPage(356, 22, 400, 66);
constexpr Area kLockedLabel = onPage(120, 226, 300, 262);
// The badge beside the pane's heading.
constexpr Area kBadge{842, 46, 878, 82};
constexpr Area kBadgeRightHalf{860, 46, 878, 82};

using Test = std::function<bool(std::uint32_t)>;

double share(const host::Pixels& pixels, const Area& a, const Test& test)
{
    int hits = 0;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            hits += test(pixels.at(x, y)) ? 1 : 0;
    return static_cast<double>(hits) / a.size();
}

bool near(std::uint32_t rgba, std::uint32_t rgb, int tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(rgba, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > tolerance)
            return false;
    return true;
}

bool white(std::uint32_t p)
{
    return channel(p, 0) > 0xD0 && channel(p, 1) > 0xD0 && channel(p, 2) > 0xD0;
}

bool buttonBlue(std::uint32_t p)
{
    return channel(p, 2) > 150 && channel(p, 2) > channel(p, 0) + 60;
}

// The lock and the "Locked" label (D8DCE6).
bool lockGrey(std::uint32_t p)
{
    return near(p, 0xD8DCE6, 24);
}

// The percentage's text (FFE680).
bool percentageYellow(std::uint32_t p)
{
    return channel(p, 0) > 200 && channel(p, 1) > 170 && channel(p, 2) < 170;
}

// The tick's disc (3DBE5A).
bool tickGreen(std::uint32_t p)
{
    return near(p, 0x3DBE5A, 30);
}

// The badge's disc (E8412C).
bool badgeRed(std::uint32_t p)
{
    return channel(p, 0) > 190 && channel(p, 1) < 110 && channel(p, 2) < 90;
}

// The key colour our atlas description gives an element (its "bgcolor", without alpha).
std::uint32_t keyColour(const std::string& element)
{
    const std::string atlas = testsupport::readFileBytes(testsupport::resourcesDir() / "resolution" / "1024x768" /
                                                         "elements" / "elements.xml");
    const std::size_t at = atlas.find("name=\"" + element + "\"");
    const std::size_t colour = atlas.find("bgcolor=\"", at);
    if (at == std::string::npos || colour == std::string::npos)
        return 0;
    return static_cast<std::uint32_t>(std::stoul(atlas.substr(colour + 9 + 2, 6), nullptr, 16));
}

// The key colour under the locked page's veil (101020 at 0.75).
std::uint32_t veiled(std::uint32_t key)
{
    const std::uint32_t veil = 0x101020;
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t below = (key >> shift) & 0xff;
        const std::uint32_t above = (veil >> shift) & 0xff;
        result |= ((below * 64 + above * 191) / 255) << shift;
    }
    return result;
}

// The width of the white text in an area, from its leftmost to its rightmost column.
int textWidth(const host::Pixels& pixels, const Area& a)
{
    int left = a.x1;
    int right = a.x0 - 1;
    for (int y = a.y0; y < a.y1; ++y)
        for (int x = a.x0; x < a.x1; ++x)
            if (white(pixels.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right >= left ? right - left + 1 : 0;
}

struct MenuRun {
    GameRun run;
    host::Pixels front;  // the first page in front
    host::Pixels second; // the second page dragged to the front
};

// Taps play on the main menu and, on the play menu, drags the front page to the left.
MenuRun openPlayMenu(const testsupport::TempDir& dir)
{
    const std::string input = (dir.path() / "input.txt").string();
    std::ofstream(input) << "# play\n45 down 512 548\n46 up 512 548\n"
                            "# the front page dragged to the left\n"
                            "130 down 692 250\n131 move 592 250\n132 move 492 250\n133 move 392 250\n"
                            "134 move 392 250\n135 up 392 250\n";
    const std::string front = (dir.path() / "front.png").string();
    const std::string second = (dir.path() / "second.png").string();
    MenuRun result;
    result.run = runGame(dir, "--frames 210 --seed 3 --log notice --input '" + input + "' --screenshot-at 125:'" +
                                  front + "' --screenshot-at 200:'" + second + "'");
    EXPECT_TRUE(host::readPng(front, result.front)) << front;
    EXPECT_TRUE(host::readPng(second, result.second)) << second;
    return result;
}

} // namespace

// A first start: the first main game is open, the second locked.
TEST(PlayMenuBinary, ReplayedTouchesOpenThePlayMenuWithEachEpisodesIconLockAndCount)
{
    testsupport::TempDir dir;
    const MenuRun menu = openPlayMenu(dir);
    ASSERT_EQ(menu.run.exitCode, 0) << menu.run.output;
    ASSERT_NE(menu.run.output.find("screen requested: PlayMenu"), std::string::npos) << menu.run.output;
    EXPECT_EQ(menu.run.output.find("OF_ERROR"), std::string::npos) << menu.run.output;
    ASSERT_EQ(menu.front.width, 1024);
    ASSERT_EQ(menu.second.width, 1024);

    const std::uint32_t water = keyColour("Water");
    const std::uint32_t iceberg = keyColour("Iceberg");
    ASSERT_NE(water, 0u);
    ASSERT_NE(iceberg, 0u);

    // The open first game: its element bright in its key colour, no lock, the start button
    // with the count and the found percentage.
    const host::Pixels& first = menu.front;
    EXPECT_GT(share(first, kIconKey, [&](std::uint32_t p) { return near(p, water, 6); }), 0.8);
    EXPECT_LT(share(first, kLockBody, lockGrey), 0.05);
    EXPECT_LT(share(first, kLockedLabel, lockGrey), 0.05);
    EXPECT_GT(share(first, kStartButton, buttonBlue), 0.5);
    EXPECT_GT(share(first, kCount, white), 0.01) << "the count under \"Start\"";
    EXPECT_GT(textWidth(first, kCount), 60) << "\"5 of 40 found\"";
    EXPECT_GT(share(first, kPercentage, percentageYellow), 0.02);
    EXPECT_LT(share(first, kTick, tickGreen), 0.02) << "nothing is complete";
    EXPECT_LT(share(first, kBadge, badgeRed), 0.02) << "nothing new";

    // The locked second game: its element under the veil with the lock over it, "Locked",
    // and neither start button nor count nor percentage.
    const host::Pixels& locked = menu.second;
    EXPECT_GT(share(locked, kIconKey, [&](std::uint32_t p) { return near(p, veiled(iceberg), 8); }), 0.9)
        << std::hex << locked.at(kIconKey.x0, kIconKey.y0) << " " << veiled(iceberg);
    EXPECT_GT(share(locked, kLockBody, lockGrey), 0.8);
    EXPECT_GT(share(locked, kLockedLabel, lockGrey), 0.08);
    EXPECT_LT(share(locked, kStartButton, buttonBlue), 0.02);
    EXPECT_LT(share(locked, kCount, white), 0.005);
    EXPECT_LT(share(locked, kPercentage, percentageYellow), 0.005);
}

// An old save of the first product version, beside its found-elements file: the first main
// game was played through and the second begun. The game converts both at start-up and
// writes them; the play menu shows the badge of the one new main game and the tick of the
// completed one, whose percentage gives way to it.
TEST(PlayMenuBinary, OldSaveIsConvertedAndThePlayMenuShowsTheBadgeAndTheCompletionMark)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt",
                                "max_episode 2\nepisode 2\nhas_save_princess 1\npassed_save_princess 1\nmusic 0\n");
    testsupport::writeFileBytes(docs / "found_elements_save.txt", "Sea\r\nSnow\r\n");

    const MenuRun menu = openPlayMenu(dir);
    ASSERT_EQ(menu.run.exitCode, 0) << menu.run.output;
    const std::size_t converted = menu.run.output.find("Save conversion: the old per-user save was converted.");
    ASSERT_NE(converted, std::string::npos) << menu.run.output;
    EXPECT_GT(menu.run.output.find("screen requested: PlayMenu"), converted);
    EXPECT_EQ(menu.run.output.find("OF_ERROR"), std::string::npos) << menu.run.output;

    // The converted save, written: the options and the conversion mark in the configuration,
    // the first game completed, the second open, begun and marked new.
    const std::string config = testsupport::readFileBytes(docs / "config.txt");
    EXPECT_NE(config.find("options_music 0\n"), std::string::npos) << config;
    EXPECT_NE(config.find("convert_xmas_ok 1\n"), std::string::npos) << config;
    EXPECT_NE(config.find("version "), std::string::npos) << config;
    EXPECT_EQ(config.find("max_episode"), std::string::npos) << config;
    const std::string firstGame = testsupport::readFileBytes(docs / "main_game_1_save.xml");
    const std::string secondGame = testsupport::readFileBytes(docs / "main_game_2_save.xml");
    EXPECT_NE(firstGame.find("completed=\"1\""), std::string::npos) << firstGame;
    EXPECT_NE(secondGame.find("completed=\"0\""), std::string::npos);
    EXPECT_NE(secondGame.find("<Unlocked value=\"1\" />"), std::string::npos);
    EXPECT_NE(secondGame.find("<Property key=\"new\">1</Property>"), std::string::npos) << secondGame;
    for (const char* element : {"name=\"Sea\"", "name=\"Snow\""})
        EXPECT_NE(secondGame.find(element), std::string::npos) << element;

    // Both pages open: the elements bright, both start buttons with their counts.
    const host::Pixels& first = menu.front;
    const host::Pixels& second = menu.second;
    EXPECT_GT(share(first, kIconKey, [&](std::uint32_t p) { return near(p, keyColour("Water"), 6); }), 0.8);
    EXPECT_GT(share(second, kIconKey, [&](std::uint32_t p) { return near(p, keyColour("Iceberg"), 6); }), 0.8);
    for (const host::Pixels* page : {&first, &second}) {
        EXPECT_LT(share(*page, kLockBody, lockGrey), 0.05);
        EXPECT_GT(share(*page, kStartButton, buttonBlue), 0.5);
    }
    // "40 of 40 found" on the completed page runs one digit wider than "6 of 60 found".
    const int completeCount = textWidth(first, kCount);
    const int begunCount = textWidth(second, kCount);
    EXPECT_GT(begunCount, 60);
    EXPECT_GT(completeCount - begunCount, 5) << completeCount << " " << begunCount;

    // The completed game: its tick, and no percentage; the begun one: its percentage, no tick.
    EXPECT_GT(share(first, kTick, tickGreen), 0.4);
    EXPECT_LT(share(first, kPercentage, percentageYellow), 0.005);
    EXPECT_LT(share(second, kTick, tickGreen), 0.02);
    EXPECT_GT(share(second, kPercentage, percentageYellow), 0.02);

    // The badge by the heading, over whichever page is in front, whole: the puzzle button
    // beside it once covered its right half.
    EXPECT_GT(share(first, kBadge, badgeRed), 0.3);
    EXPECT_GT(share(second, kBadge, badgeRed), 0.3);
    EXPECT_GT(share(first, kBadgeRightHalf, badgeRed), 0.3);
    EXPECT_EQ(share(first, kBadge, [](std::uint32_t p) { return near(p, 0x8E44C0, 40); }), 0.0) << "the puzzle button";

    // A second start finds the save current: nothing is converted again, the completed game
    // stays completed and keeps its tick.
    const MenuRun again = openPlayMenu(dir);
    ASSERT_EQ(again.run.exitCode, 0) << again.run.output;
    EXPECT_EQ(again.run.output.find("Save conversion: the old per-user save was converted."), std::string::npos)
        << again.run.output;
    EXPECT_NE(testsupport::readFileBytes(docs / "main_game_1_save.xml").find("completed=\"1\""), std::string::npos);
    EXPECT_GT(share(again.front, kTick, tickGreen), 0.4);
}
