// Our other games reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes, on a prepared save: the universe on and
// enough elements opened, the main menu's "Our games" leads to the banners, the first banner
// to its game's page, and the page's store button hands its link to the desktop's browser (a
// stand-in program on PATH records the address). Now and then a news button over the way in
// advertises it for a while.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;

constexpr char kStorePage[] = "https://games.example/nokket";
constexpr int kMenuShot = 50;
constexpr int kUniverseShot = 110;
constexpr int kPageShot = 190;

struct Shape {
    const char* name;
    const char* size;
    ofRectangle entry;       // the main menu's way in
    ofRectangle firstBanner; // the blue banner of the first game
    ofRectangle thirdBanner; // the violet banner of the third game
    ofRectangle storeButton; // the page's green store button
    ofRectangle icon;        // the page's blue game icon
    ofRectangle news;        // the news button over the way in
};

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     {884, 500, 88, 88},
     {110, 118, 540, 60},
     {110, 498, 540, 60},
     {728, 138, 224, 56},
     {44, 134, 120, 120},
     {860, 448, 136, 40}},
    {"Portrait",
     "768x1024",
     {644, 214, 88, 88},
     {112, 118, 540, 60},
     {112, 658, 540, 60},
     {272, 478, 224, 56},
     {44, 134, 120, 120},
     {620, 162, 136, 40}},
};

// The first twenty-two elements of the main game, opened: past the universe's threshold of 20.
std::string openedElements()
{
    const std::string elements =
        testsupport::readFileBytes(testsupport::resourcesDir() / "data" / "episodes" / "main_game_1_elements.xml");
    const std::regex element("<Element group=\"([^\"]+)\"[^>]*>([^<]+)</Element>");
    std::string text = "<Elements>\n";
    int count = 0;
    for (auto it = std::sregex_iterator(elements.begin(), elements.end(), element);
         it != std::sregex_iterator() && count < 22; ++it, ++count)
        text += "\t<Element ghost_time=\"0\" count=\"1\" initial=\"0\" discovered=\"1\" name=\"" + (*it)[2].str() +
                "\" tags=\"\" jsondata=\"\">\n\t\t<Group>" + (*it)[1].str() + "</Group>\n\t</Element>\n";
    EXPECT_EQ(count, 22);
    return text + "</Elements>\n";
}

double shareOf(const host::Pixels& pixels, const ofRectangle& region, int r0, int g0, int b0, int tolerance)
{
    return portraitrun::share(pixels, region, [&](int, int, std::uint32_t p) {
        return std::abs(portraitrun::channel(p, 0) - r0) <= tolerance &&
               std::abs(portraitrun::channel(p, 1) - g0) <= tolerance &&
               std::abs(portraitrun::channel(p, 2) - b0) <= tolerance;
    });
}

// Blue, orange-free pixels of the first game's colours (sky to sea blue).
double blueShare(const host::Pixels& pixels, const ofRectangle& region)
{
    return portraitrun::share(pixels, region, [](int, int, std::uint32_t p) {
        const int r = portraitrun::channel(p, 0);
        const int b = portraitrun::channel(p, 2);
        return b > 150 && r < 150 && b - r > 60;
    });
}

class UniverseBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run(bool universeOn)
    {
        const std::filesystem::path docs = dir.path() / "docs";
        std::filesystem::create_directories(docs);
        testsupport::writeFileBytes(docs / "config.txt", std::string("social_net_show_vimble_universe ") +
                                                             (universeOn ? "1" : "0") + "\nmusic 0\n");
        testsupport::writeFileBytes(docs / "opened_elements_save.xml", openedElements());
        const std::string input =
            (testsupport::dataDir() / "linux" / "input" / (std::string("universe_") + GetParam().size + ".txt"))
                .string();
        return runGame(dir,
                       std::string("--frames 240 --seed 1 --log notice --size ") + GetParam().size + " --input '" +
                           input + "'" + gamerun::screenshotFlags(dir, {kMenuShot, kUniverseShot, kPageShot}),
                       gamerun::recordingLauncher(dir, record()));
    }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(UniverseBinary, MainMenuLeadsToTheBannersAPageAndItsStoreLink)
{
    const Shape& shape = GetParam();
    const GameRun game = run(true);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    Lines lines(game.output);
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: Universe");
    lines.next("screen shown: UniverseGame");
    EXPECT_EQ(gamerun::launchedAddresses(record()), std::string(kStorePage) + "\n");

    // The way in: the gold ring and the three small planets of the entry button.
    const host::Pixels menu = gamerun::readShot(dir, kMenuShot);
    EXPECT_GT(shareOf(menu, shape.entry, 0x2E, 0x86, 0xC1, 24), 0.03) << "the blue planet";
    EXPECT_GT(shareOf(menu, shape.entry, 0x7D, 0x3C, 0x98, 24), 0.03) << "the violet planet";
    const host::Pixels universe = gamerun::readShot(dir, kUniverseShot);
    EXPECT_GT(blueShare(universe, shape.firstBanner), 0.6) << "the first game's banner";
    // Lavender to violet: red and blue above green.
    EXPECT_GT(portraitrun::share(universe, shape.thirdBanner,
                                 [](int, int, std::uint32_t p) {
                                     const int g = portraitrun::channel(p, 1);
                                     return portraitrun::channel(p, 0) > g + 10 && portraitrun::channel(p, 2) > g + 20;
                                 }),
              0.6)
        << "the third game's banner";
    const host::Pixels page = gamerun::readShot(dir, kPageShot);
    EXPECT_GT(shareOf(page, shape.storeButton, 0x1E, 0x84, 0x49, 24), 0.5) << "the store button";
    EXPECT_GT(blueShare(page, shape.icon), 0.4) << "the game's icon";
}

TEST_P(UniverseBinary, WithTheUniverseOffTheMenuHasNoWayIn)
{
    const Shape& shape = GetParam();
    const GameRun game = run(false);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    EXPECT_EQ(game.output.find("screen shown: Universe"), std::string::npos);
    EXPECT_LT(shareOf(gamerun::readShot(dir, kMenuShot), shape.entry, 0x7D, 0x3C, 0x98, 24), 0.005);
    // The replay's later taps land on the menu, where the main-menu promo may take one.
    EXPECT_EQ(gamerun::launchedAddresses(record()).find(kStorePage), std::string::npos);
}

// Advertised now and then (here after a second, for two seconds): the news button over the way in
// comes, goes when its time is up (it once stayed for good), and comes again.
TEST_P(UniverseBinary, TheNewsButtonComesAndGoes)
{
    const Shape& shape = GetParam();
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt", "social_net_show_vimble_universe 1\nmusic 0\n"
                                                     "social_net_show_self_promo 1\npromo_universe_timeout 1 1\n"
                                                     "promo_universe_showtime 2 2\n");
    testsupport::writeFileBytes(docs / "opened_elements_save.xml", openedElements());
    const GameRun game = runGame(dir, std::string("--frames 340 --seed 1 --log notice --size ") + shape.size +
                                          gamerun::screenshotFlags(dir, {50, 140, 240, 330}));
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    const auto newsYellow = [&](int frame) {
        return shareOf(gamerun::readShot(dir, frame), shape.news, 0xF1, 0xC4, 0x0F, 24);
    };
    EXPECT_LT(newsYellow(50), 0.01) << "not yet advertised";
    EXPECT_GT(newsYellow(140), 0.5) << "advertised";
    EXPECT_LT(newsYellow(240), 0.01) << "its time is up";
    EXPECT_GT(newsYellow(330), 0.5) << "advertised again";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, UniverseBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
