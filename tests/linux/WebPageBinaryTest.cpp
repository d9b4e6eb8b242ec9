// The encyclopedia's link reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: once the configuration shows the social
// buttons, the link button of the element shown hands its page to the desktop's browser (a
// stand-in program on PATH records the address) and the game goes on; while they are hidden,
// as by default, there is no button and nothing opens.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;

constexpr char kAirPage[] = "https://en.wikipedia.org/wiki/Atmosphere_of_Earth";

struct Shape {
    const char* name;
    const char* size;
    ofRectangle linkButton;
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", {848, 110, 64, 64}},
    {"Portrait", "768x1024", {448, 110, 64, 64}},
};

// The link button's orange disc.
double orangeShare(const host::Pixels& pixels, const ofRectangle& region)
{
    return portraitrun::share(pixels, region, [](int, int, std::uint32_t p) {
        const int r = portraitrun::channel(p, 0);
        const int g = portraitrun::channel(p, 1);
        const int b = portraitrun::channel(p, 2);
        return r > 150 && g > 80 && g < 170 && b < 90;
    });
}

class WebPageBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run(bool socialShown)
    {
        std::filesystem::create_directories(dir.path() / "docs");
        if (socialShown)
            std::ofstream(dir.path() / "docs" / "config.txt") << "social_net_config_hidden 0\n";
        const std::string input =
            (testsupport::dataDir() / "linux" / "input" / (std::string("web_page_") + GetParam().size + ".txt"))
                .string();
        return runGame(dir,
                       std::string("--frames 200 --seed 4 --log notice --size ") + GetParam().size + " --input '" +
                           input + "'" + gamerun::screenshotFlags(dir, {140, 190}),
                       gamerun::recordingLauncher(dir, record()));
    }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(WebPageBinary, TheLinkButtonOpensThePageInTheDesktopsBrowser)
{
    const Shape& shape = GetParam();
    const GameRun game = run(true);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    Lines lines(game.output);
    lines.next("screen shown: Encyclopedia");
    lines.next(std::string("The web page ") + kAirPage + " opens in the desktop's browser");
    EXPECT_EQ(gamerun::occurrences(game.output, "opens in the desktop's browser"), 1u);
    EXPECT_EQ(gamerun::launchedAddresses(record()), std::string(kAirPage) + "\n");

    const host::Pixels before = gamerun::readShot(dir, 140);
    const host::Pixels after = gamerun::readShot(dir, 190);
    EXPECT_GT(orangeShare(before, shape.linkButton), 0.3) << "the link button";
    // No panel over the game: the encyclopedia is still there and still answers.
    EXPECT_GT(orangeShare(after, shape.linkButton), 0.3);
    EXPECT_LT(gamerun::changedShare(before, after, {0, 220, 540, 700}), 0.05);
}

TEST_P(WebPageBinary, HiddenSocialButtonsOpenNothing)
{
    const GameRun game = run(false);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    Lines lines(game.output);
    lines.next("screen shown: Encyclopedia");
    EXPECT_EQ(game.output.find("opens in the desktop's browser"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(record()));
    EXPECT_LT(orangeShare(gamerun::readShot(dir, 140), GetParam().linkButton), 0.01) << "no link button";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, WebPageBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
