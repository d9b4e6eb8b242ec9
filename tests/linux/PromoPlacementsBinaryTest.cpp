// The promos of other games on the reaction result page and in the artifacts menu, reached in
// the game binary by replayed touches (input files in tests/data/linux/input) in both window
// shapes. Offline, the shipped answer names the promos; their pictures are put in the cache as
// the download manager leaves them. The result page shows its promo button on the first result
// and a tap hands the link to the desktop's launcher (a stand-in on PATH records it); the
// artifacts menu's last cell shows the artefact promo, and a tap on it opens its link.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

// The colours of tools/make_promo_pictures.py.
constexpr std::uint32_t kCoral = 0xFF6F59;
constexpr std::uint32_t kMint = 0x7BD389;
constexpr char kLink[] = "http://promo.invalid/games/kite-harbor";

struct Shape {
    const char* size;
    // The frame with the result page before the tap on the promo, and the promo's box on it.
    int resultFrame;
    Box resultPromo;
    // The same stretch of the result page beside the promo.
    Box resultBeside;
    // The artifacts menu's promo cell picture.
    Box cell;
};

const Shape kShapes[] = {
    {"1024x768", 590, {500, 676, 670, 700}, {400, 676, 490, 700}, {877, 144, 989, 220}},
    {"768x1024", 610, {504, 852, 696, 870}, {320, 700, 480, 720}, {583, 534, 695, 610}},
};

class PromoPlacementsBinary : public testing::TestWithParam<Shape> {
protected:
    gamerun::GameRun run(const std::string& input, int frames, std::initializer_list<int> shots)
    {
        const std::string path =
            (testsupport::dataDir() / "linux" / "input" / (input + "_" + GetParam().size + ".txt")).string();
        return gamerun::runGame(dir,
                                "--frames " + std::to_string(frames) + " --seed 1 --log notice --size " +
                                    GetParam().size + " --input '" + path + "'" + gamerun::screenshotFlags(dir, shots),
                                gamerun::recordingLauncher(dir, record()));
    }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(PromoPlacementsBinary, TheFirstResultShowsThePromoAndATapOpensItsLink)
{
    const Shape& shape = GetParam();
    gamerun::downloadPromoPicture(dir, "promo_resources/102/1/kite_harbor_result.png");
    const gamerun::GameRun game = run("promo_result", 800, {shape.resultFrame, 790});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ReactionResult");
    EXPECT_EQ(gamerun::launchedAddresses(record()), std::string(kLink) + "\n");

    const host::Pixels result = gamerun::readShot(dir, shape.resultFrame);
    EXPECT_GT(shareOf(result, shape.resultPromo, near(kCoral, 16)), 0.5) << "the promo button";
    EXPECT_LT(shareOf(result, shape.resultBeside, near(kCoral, 16)), 0.01);
    // The back button still leads on: the page has gone.
    EXPECT_LT(shareOf(gamerun::readShot(dir, 790), shape.resultPromo, near(kCoral, 16)), 0.05);
}

TEST_P(PromoPlacementsBinary, WithoutItsPictureTheResultPageHasNoPromo)
{
    const Shape& shape = GetParam();
    const gamerun::GameRun game = run("promo_result", shape.resultFrame + 5, {shape.resultFrame});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    EXPECT_LT(shareOf(gamerun::readShot(dir, shape.resultFrame), shape.resultPromo, near(kCoral, 16)), 0.01);
    EXPECT_EQ(gamerun::launchedAddresses(record()), "");
}

TEST_P(PromoPlacementsBinary, TheArtifactsMenuShowsThePromoInItsCellAndATapOpensItsLink)
{
    const Shape& shape = GetParam();
    gamerun::downloadPromoPicture(dir, "promo_resources/103/1/kite_harbor_artefact.png");
    const gamerun::GameRun game = run("promo_artifacts", 260, {150, 250});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ArtifactsMenu");
    EXPECT_EQ(gamerun::launchedAddresses(record()), std::string(kLink) + "\n");
    EXPECT_GT(shareOf(gamerun::readShot(dir, 150), shape.cell, near(kMint, 16)), 0.5) << "the promo's picture";
    EXPECT_GT(shareOf(gamerun::readShot(dir, 250), shape.cell, near(kMint, 16)), 0.5) << "no locked message";
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PromoPlacementsBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
