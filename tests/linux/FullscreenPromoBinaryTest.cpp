// The fullscreen promotion reached in the game binary by replayed touches, in both window
// shapes: with the box offered on every return from the reaction result screen, the first
// combination's result page gives way to the shipped promo (its pictures downloaded by an
// earlier run) and the close button takes it away; with nothing downloaded no box comes.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>

namespace {

using gamerun::GameRun;
using gamerun::PixelBox;

constexpr char kEveryReturn[] = "count_element_to_show_promo_after_reaction 1\n"
                                "name_last_show_promo_after_reaction main_game_1\n";

struct PromoShape {
    const char* name;
    const char* size;
    PixelBox logo;
    // Sky of the background picture, clear of the logo and the text.
    PixelBox sky;
};

void PrintTo(const PromoShape& shape, std::ostream* out)
{
    *out << shape.name;
}

const PromoShape kPromoShapes[] = {
    {"Landscape", "1024x768", {432, 130, 592, 290}, {130, 100, 400, 200}},
    {"Portrait", "768x1024", {304, 200, 464, 360}, {100, 130, 290, 190}},
};

const auto kLogoRing = gamerun::near(0xFFB347, 40);
const auto kSky = gamerun::near(0x1A2869, 24);

class FullscreenPromoBinary : public testing::TestWithParam<PromoShape> {
protected:
    GameRun run(bool downloaded, int frames, std::initializer_list<int> shots)
    {
        const std::filesystem::path docs = dir.path() / "docs";
        std::filesystem::create_directories(docs);
        std::ofstream(docs / "config.txt") << kEveryReturn;
        if (downloaded)
            gamerun::downloadFullscreenPromo(dir);
        const std::string input =
            (testsupport::dataDir() / "linux" / "input" / (std::string("fullscreen_promo_") + GetParam().size + ".txt"))
                .string();
        return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --seed 4 --log notice --size " +
                                         GetParam().size + " --input '" + input + "'" +
                                         gamerun::screenshotFlags(dir, shots));
    }

    testsupport::TempDir dir;
};

TEST_P(FullscreenPromoBinary, TheReturnFromTheResultPageBringsTheBoxAndCloseTakesItAway)
{
    const PromoShape& shape = GetParam();
    const GameRun game = run(true, 1160, {880, 1050, 1140});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output, {"Planet file"});
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ReactionResult");

    const host::Pixels result = gamerun::readShot(dir, 880);
    const host::Pixels box = gamerun::readShot(dir, 1050);
    const host::Pixels gone = gamerun::readShot(dir, 1140);
    EXPECT_LT(gamerun::shareOf(result, shape.logo, kLogoRing), 0.05) << "no box over the result page";
    EXPECT_GT(gamerun::shareOf(box, shape.logo, kLogoRing), 0.12) << "the promotion's logo";
    EXPECT_GT(gamerun::shareOf(box, shape.sky, kSky), 0.8) << "the promotion's background";
    EXPECT_LT(gamerun::shareOf(gone, shape.logo, kLogoRing), 0.05) << "closed";
    EXPECT_LT(gamerun::shareOf(gone, shape.sky, kSky), 0.5);

    // The rotation goes on from here at the next launch.
    const std::string playlist = testsupport::readFileBytes(dir.path() / "cache" / "fullscreen_promo_playlist.xml");
    EXPECT_NE(playlist.find("<PromoItem id=\"104\""), std::string::npos) << playlist;
}

TEST_P(FullscreenPromoBinary, NothingDownloadedNoBox)
{
    const PromoShape& shape = GetParam();
    // Ends before the close button's place is touched.
    const GameRun game = run(false, 1055, {1050});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    const host::Pixels after = gamerun::readShot(dir, 1050);
    EXPECT_LT(gamerun::shareOf(after, shape.logo, kLogoRing), 0.05);
    EXPECT_LT(gamerun::shareOf(after, shape.sky, kSky), 0.5);
}

INSTANTIATE_TEST_SUITE_P(BothShapes, FullscreenPromoBinary, testing::ValuesIn(kPromoShapes),
                         [](const testing::TestParamInfo<PromoShape>& info) { return std::string(info.param.name); });

} // namespace
