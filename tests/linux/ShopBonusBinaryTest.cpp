// The shop's free bonuses in the game binary, in both window shapes, by replayed input files:
// the shipped site link and Twitter rows show under the mana packs; the site link pays its
// reward box, its text inside the panel; the Twitter row cannot connect on this host and offers a retry that fails again.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

namespace {

using gamerun::PixelBox;

struct Shape {
    const char* size;
    PixelBox siteRow; // the site row's panel between its texts and its button
    PixelBox twitterRow;
    PixelBox siteIcon; // inside each row's icon, beside its sign
    PixelBox twitterIcon;
    PixelBox box; // the middle of a box over the shop
    // The reward box's text lines, and the band above them between the corner star and the
    // close button, where no letter may stand.
    PixelBox rewardText;
    PixelBox rewardTopBand;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768",
     {560, 505, 740, 580},
     {560, 595, 740, 630},
     {60, 535, 74, 547},
     {80, 600, 96, 612},
     {320, 270, 700, 440},
     {306, 224, 718, 280},
     {302, 196, 712, 222}},
    {"768x1024",
     {400, 745, 500, 820},
     {420, 835, 500, 870},
     {44, 775, 58, 787},
     {64, 840, 80, 852},
     {180, 400, 590, 560},
     {178, 352, 590, 408},
     {174, 324, 584, 350}},
};

constexpr int kRowsFrame = 250;
constexpr int kRewardFrame = 340;
constexpr int kErrorFrame = 500;
constexpr int kRetryFrame = 600;
constexpr int kClosedFrame = 700;
constexpr char kSitePage[] = "https://www.example.org/vimble-yorn/";

const auto kPanelPurple = gamerun::near(0x6A3A8A, 10);
const auto kSiteOrange = gamerun::near(0xE6781E, 30);
const auto kTwitterBlue = gamerun::near(0x1DA1F2, 30);

class ShopFreeBonus : public ::testing::TestWithParam<Shape> { };

TEST_P(ShopFreeBonus, RowsShowTheLinkPaysAndTwitterOffersARetry)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::create_directories(dir.path() / "bin");
    // The desktop's launcher records what it is given.
    const std::filesystem::path record = dir.path() / "opened.txt";
    const std::filesystem::path launcher = dir.path() / "bin" / "xdg-open";
    std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("shop_free_bonus_") + shape.size + ".txt")).string();
    const gamerun::GameRun game = gamerun::runGame(
        dir,
        "--frames 720 --seed 1 --log notice --size " + std::string(shape.size) + " --input '" + input + "'" +
            gamerun::screenshotFlags(dir, {kRowsFrame, kRewardFrame, kErrorFrame, kRetryFrame, kClosedFrame}),
        "PATH='" + (dir.path() / "bin").string() + "':\"$PATH\"");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ShopMoney");
    // The tap and the retry: each connect ends at once on this host, said once.
    EXPECT_EQ(gamerun::occurrences(game.output, "Twitter accounts are not available on this host"), 1u) << game.output;
    EXPECT_EQ(gamerun::occurrences(game.output, "Twitter is not available on this host"), 1u);

    const host::Pixels rows = gamerun::readShot(dir, kRowsFrame);
    EXPECT_GT(gamerun::shareOf(rows, shape.siteRow, kPanelPurple), 0.9) << "the site row";
    EXPECT_GT(gamerun::shareOf(rows, shape.twitterRow, kPanelPurple), 0.9) << "the Twitter row";
    EXPECT_GT(gamerun::shareOf(rows, shape.siteIcon, kSiteOrange), 0.5) << "the site icon";
    EXPECT_GT(gamerun::shareOf(rows, shape.twitterIcon, kTwitterBlue), 0.5) << "the Twitter icon";

    const host::Pixels reward = gamerun::readShot(dir, kRewardFrame);
    EXPECT_GT(gamerun::changedShare(rows, reward, shape.box), 0.8) << "the reward box";
    // Its thanks stand inside the panel, clear of the corner star and the close button.
    const auto ink = gamerun::near(0x4A3413, 60);
    EXPECT_GT(gamerun::shareOf(reward, shape.rewardText, ink), 0.02) << "the reward box's text";
    EXPECT_LT(gamerun::shareOf(reward, shape.rewardTopBand, ink), 0.002) << "no text by the star and the close button";
    EXPECT_GT(gamerun::changedShare(rows, gamerun::readShot(dir, kErrorFrame), shape.box), 0.8) << "the error box";
    EXPECT_GT(gamerun::changedShare(rows, gamerun::readShot(dir, kRetryFrame), shape.box), 0.8) << "again after Yes";
    EXPECT_LT(gamerun::changedShare(rows, gamerun::readShot(dir, kClosedFrame), shape.box), 0.02) << "gone after No";

    for (int i = 0; i < 50 && !std::filesystem::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testsupport::readFileBytes(record.string()), std::string(kSitePage) + "\n");
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    EXPECT_NE(config.find("shop_bonus_1_state completed\n"), std::string::npos) << config;
    EXPECT_NE(config.find("shop_bonus_2_state check\n"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopFreeBonus, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

} // namespace
