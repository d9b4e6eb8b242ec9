// The shipped featured banner reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: it slides in from the left edge of the main
// menu, and a tap on it hands its link to the desktop's browser (a stand-in program on PATH
// records the address) while the banner slides out again.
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

constexpr char kLink[] = "https://example.com/comet-garden";

struct Shape {
    const char* name;
    const char* size;
    ofRectangle banner;
};

// The banner's teal plate left of its title bars.
const Shape kShapes[] = {
    {"Landscape", "1024x768", {8, 94, 40, 60}},
    {"Portrait", "768x1024", {8, 22, 40, 60}},
};

double tealShare(const host::Pixels& pixels, const ofRectangle& region)
{
    return portraitrun::share(pixels, region, [](int, int, std::uint32_t p) {
        const int r = portraitrun::channel(p, 0);
        const int g = portraitrun::channel(p, 1);
        const int b = portraitrun::channel(p, 2);
        return r < 60 && g > 130 && g < 190 && b > 110 && b < 175;
    });
}

std::string openedAddress(const std::filesystem::path& record)
{
    for (int i = 0; i < 50 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return testsupport::readFileBytes(record.string());
}

class FeaturedBannerBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run()
    {
        std::filesystem::create_directories(dir.path() / "bin");
        const std::filesystem::path browser = dir.path() / "bin" / "xdg-open";
        std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record().string() << "'\n";
        std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
        const std::string input =
            (testsupport::dataDir() / "linux" / "input" / (std::string("featured_banner_") + GetParam().size + ".txt"))
                .string();
        return runGame(dir,
                       std::string("--frames 400 --seed 1 --log notice --size ") + GetParam().size + " --input '" +
                           input + "'" + gamerun::screenshotFlags(dir, {100, 300, 390}),
                       "PATH='" + (dir.path() / "bin").string() + "':\"$PATH\"");
    }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(FeaturedBannerBinary, TheShippedBannerSlidesInAndATapOpensItsLink)
{
    const Shape& shape = GetParam();
    const GameRun game = run();
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    Lines lines(game.output);
    lines.next("screen shown: MainMenu");
    EXPECT_EQ(openedAddress(record()), kLink);
    // The click is kept with the stored list in the cache; the shipped list is never written.
    const std::string stored = testsupport::readFileBytes((dir.path() / "cache" / "feature.xml").string());
    EXPECT_NE(stored.find("id=\"comet_garden\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("click=\"0\""), std::string::npos) << stored;
    const std::string shipped =
        testsupport::readFileBytes((testsupport::resourcesDir() / "featured" / "feature.xml").string());
    EXPECT_EQ(shipped.find("click="), std::string::npos) << shipped;

    EXPECT_LT(tealShare(gamerun::readShot(dir, 100), shape.banner), 0.05) << "hidden during the first wait";
    EXPECT_GT(tealShare(gamerun::readShot(dir, 300), shape.banner), 0.8) << "slid in";
    EXPECT_LT(tealShare(gamerun::readShot(dir, 390), shape.banner), 0.05) << "slid out after the tap";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, FeaturedBannerBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
