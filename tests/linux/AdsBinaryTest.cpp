// The ads in the game binary, in both window shapes, by replayed input files: the mana
// shop's no-ads row shows its price and goes once bought (checked by pixels), and the first
// minutes of play show no ad, even with the ad rules forced open, as no network here fills.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

struct Shape {
    const char* size;
    int shopFrame;
    int boughtFrame;
    PixelBox panel; // the row's green panel beside its texts
    PixelBox price; // the buy button's price text
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

// In the landscape shop the free bonuses' button brings the no-ads row into view.
const Shape kShapes[] = {
    {"1024x768", 290, 490, {460, 416, 740, 492}, {800, 440, 920, 472}},
    {"768x1024", 190, 390, {320, 716, 490, 792}, {540, 740, 670, 772}},
};

const auto kPanelGreen = gamerun::near(0x1E5A3C, 10);

gamerun::GameRun run(const testsupport::TempDir& dir, const std::string& input, const char* size, int frames,
                     std::initializer_list<int> shots, const std::string& config)
{
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "config.txt", config);
    const std::string path = (testsupport::dataDir() / "linux" / "flow" / (input + "_" + size + ".txt")).string();
    return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --seed 1 --log notice --size " + size +
                                     " --input '" + path + "'" + gamerun::screenshotFlags(dir, shots));
}

class NoAdsRow : public ::testing::TestWithParam<Shape> { };

TEST_P(NoAdsRow, ShowsItsPriceAndGoesOnceBought)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const gamerun::GameRun game =
        run(dir, "no_ads_buy", shape.size, shape.boughtFrame + 10, {shape.shopFrame, shape.boughtFrame}, "");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ShopMoney");
    lines.next("Asking for info for name noads");
    const host::Pixels shop = gamerun::readShot(dir, shape.shopFrame);
    const host::Pixels bought = gamerun::readShot(dir, shape.boughtFrame);
    EXPECT_GT(gamerun::shareOf(shop, shape.panel, kPanelGreen), 0.8) << "the no-ads row";
    EXPECT_GT(gamerun::shareOf(shop, shape.price, gamerun::near(0xFFFFFF, 40)), 0.04) << "its price";
    EXPECT_LT(gamerun::shareOf(bought, shape.panel, kPanelGreen), 0.05) << "the row after the purchase";
    EXPECT_NE(testsupport::readFileBytes(dir.path() / "docs" / "config.txt").find("ad_inapp_bought 1\n"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Shapes, NoAdsRow, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

class FirstMinutesAds : public ::testing::TestWithParam<Shape> { };

// With the rules as shipped no video is even asked for; forced open, the video after the
// first reaction is asked for and the stand-in network, logged once, fills nothing.
TEST_P(FirstMinutesAds, NoAdShows)
{
    const Shape& shape = GetParam();
    for (const char* config : {"", "ad_enabled 1\nad_forced 1\n"}) {
        SCOPED_TRACE(config);
        testsupport::TempDir dir;
        const gamerun::GameRun game = run(dir, "first_combination", shape.size, 1000, {}, config);
        ASSERT_EQ(game.exitCode, 0) << game.output;
        EXPECT_NE(game.output.find("screen shown: ReactionResult"), std::string::npos) << game.output;
        EXPECT_EQ(gamerun::occurrences(game.output, "ads: network applovinmax has no service on this host"), 1u);
        EXPECT_EQ(game.output.find("ad shown:"), std::string::npos) << game.output;
        EXPECT_EQ(game.output.find("no network has a video") != std::string::npos, config[0] != '\0') << game.output;
        EXPECT_EQ(game.output.find("OF_ERROR"), std::string::npos) << game.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FirstMinutesAds, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
