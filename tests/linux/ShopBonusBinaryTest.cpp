// The shop's free bonuses in the game binary, in both window shapes, by replayed input files:
// the site link and Twitter rows show under the mana packs; the Twitter row cannot connect on
// this host and offers a retry that fails again. The site row's link comes from our game server's
// get_config answer and points at this machine in full-width digits, as an attacker's would: the
// desktop's launcher is never given it, the log says why, the player is told that the page could
// not be opened, and nothing is paid for it.
#include "GameRunSupport.h"

#include "core/config/Config.h"
#include "linux/HostWindow.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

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

const auto kPanelPurple = gamerun::near(0x6A3A8A, 10);
const auto kSiteOrange = gamerun::near(0xE6781E, 30);
const auto kTwitterBlue = gamerun::near(0x1DA1F2, 30);

class ShopFreeBonus : public ::testing::TestWithParam<Shape> { };

TEST_P(ShopFreeBonus, RowsShowALinkToThisMachineIsNeitherOpenedNorPaidAndTwitterOffersARetry)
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
    // 127.0.0.1 in full-width digits (U+FF11 U+FF12 U+FF17), at our server's port.
    testsupport::GameServer server(Config::sharedKey());
    const std::string link = "http://\uFF11\uFF12\uFF17.0.0.1:" + std::to_string(server.port()) + "/x";
    server.script("get_config", {200,
                                 "shop_bonus_1 {\"type\":\"site\",\"uri\":\"" + link +
                                     "\",\"action\":\"timed\",\"timeout\":86400,\"id\":\"shop_bonus_site\"}\n",
                                 {},
                                 false});
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt",
                                "server_config_url " + server.url("/vimbleyorn/config.php") + "\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" / (std::string("shop_free_bonus_") + shape.size + ".txt")).string();
    const gamerun::GameRun game = gamerun::runGame(
        dir,
        "--frames 720 --seed 1 --log notice --size " + std::string(shape.size) + " --input '" + input + "'" +
            gamerun::screenshotFlags(dir, {kRowsFrame, kRewardFrame, kErrorFrame, kRetryFrame, kClosedFrame}),
        "PATH='" + (dir.path() / "bin").string() + "':\"$PATH\"");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    ASSERT_GE(server.requests("get_config").size(), 1u) << game.output;
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ShopMoney");
    // The tap on "Visit our website": refused as this machine, with the rule.
    lines.next("Not opening \"" + link + "\", its host reads as \"127.0.0.1\": only an http or https address");
    EXPECT_EQ(gamerun::occurrences(game.output, "Not opening"), 1u) << game.output;
    lines.next("could not be opened; the player is told");
    gamerun::expectNoLogFaults(game.output, {"Not opening", "could not be opened"});
    // The tap and the retry: each connect ends at once on this host, said once.
    EXPECT_EQ(gamerun::occurrences(game.output, "Twitter accounts are not available on this host"), 1u) << game.output;
    EXPECT_EQ(gamerun::occurrences(game.output, "Twitter is not available on this host"), 1u);

    const host::Pixels rows = gamerun::readShot(dir, kRowsFrame);
    EXPECT_GT(gamerun::shareOf(rows, shape.siteRow, kPanelPurple), 0.9) << "the site row";
    EXPECT_GT(gamerun::shareOf(rows, shape.twitterRow, kPanelPurple), 0.9) << "the Twitter row";
    EXPECT_GT(gamerun::shareOf(rows, shape.siteIcon, kSiteOrange), 0.5) << "the site icon";
    EXPECT_GT(gamerun::shareOf(rows, shape.twitterIcon, kTwitterBlue), 0.5) << "the Twitter icon";

    const host::Pixels told = gamerun::readShot(dir, kRewardFrame);
    EXPECT_GT(gamerun::changedShare(rows, told, shape.box), 0.8) << "the box that the page could not be opened";
    EXPECT_GT(gamerun::shareOf(told, shape.box, gamerun::near(0x4A3413, 60)), 0.01) << "its words";
    EXPECT_GT(gamerun::changedShare(rows, gamerun::readShot(dir, kErrorFrame), shape.box), 0.8) << "the error box";
    EXPECT_GT(gamerun::changedShare(rows, gamerun::readShot(dir, kRetryFrame), shape.box), 0.8) << "again after Yes";
    EXPECT_LT(gamerun::changedShare(rows, gamerun::readShot(dir, kClosedFrame), shape.box), 0.02) << "gone after No";

    // The tap was hundreds of frames before the end: a launcher it had started has written by now.
    EXPECT_FALSE(std::filesystem::exists(record)) << testsupport::readFileBytes(record.string());
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    EXPECT_EQ(config.find("shop_bonus_1_state completed\n"), std::string::npos) << "not used\n" << config;
    EXPECT_NE(config.find("shop_bonus_2_state check\n"), std::string::npos) << config;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShopFreeBonus, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.size); });

// "Visit our website every day" hands the site's page to the desktop's launcher (a stand-in on
// PATH): a page that opened pays its 30 mana in the reward box and is used for the day; when the
// launcher cannot show it (it fails, or there is none), the player is told so in their language,
// nothing is paid and the row stays on offer.
struct VisitCase {
    const char* name;
    // The stand-in launcher's script; null for none on PATH.
    const char* launcher;
    const char* language;
    bool opens;
};

const VisitCase kVisitCases[] = {
    {"Opens", "exit 0", "EN", true},
    {"LauncherFails", "exit 3", "DE", false},
    {"NoLauncher", nullptr, "EN", false},
};

constexpr int kVisitBoxFrame = 340;
constexpr int kVisitClosedFrame = 420;

std::string setting(const std::string& config, const std::string& key)
{
    const std::size_t at = config.find("\n" + key + " ");
    if (at == std::string::npos)
        return "";
    const std::size_t from = at + key.size() + 2;
    return config.substr(from, config.find('\n', from) - from);
}

class ShopSiteVisit : public ::testing::TestWithParam<std::tuple<Shape, VisitCase>> { };

TEST_P(ShopSiteVisit, OnlyAPageThatOpenedPaysAndOneThatDidNotIsTold)
{
    const auto& [shape, visit] = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::filesystem::create_directories(dir.path() / "bin");
    testsupport::chooseLanguage(dir, visit.language);
    const std::filesystem::path record = dir.path() / "opened.txt";
    if (visit.launcher != nullptr) {
        const std::filesystem::path launcher = dir.path() / "bin" / "xdg-open";
        std::ofstream(launcher) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n"
                                << visit.launcher << "\n";
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
    }
    const std::string input =
        (testsupport::dataDir() / "linux" / "flow" /
         (std::string(visit.opens ? "shop_site_visit_" : "shop_site_not_opened_") + shape.size + ".txt"))
            .string();
    // Only the stand-in's folder on PATH: no launcher of the machine stands in for a missing one.
    const gamerun::GameRun game =
        gamerun::runGame(dir,
                         "--frames 440 --seed 1 --log notice --size " + std::string(shape.size) + " --input '" + input +
                             "'" + gamerun::screenshotFlags(dir, {kRowsFrame, kVisitBoxFrame, kVisitClosedFrame}),
                         "PATH='" + (dir.path() / "bin").string() + "'");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::Lines lines(game.output);
    lines.next("screen shown: ShopMoney");
    const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
    const host::Pixels rows = gamerun::readShot(dir, kRowsFrame);
    const host::Pixels box = gamerun::readShot(dir, kVisitBoxFrame);
    EXPECT_GT(gamerun::changedShare(rows, box, shape.box), 0.8) << "a box over the shop";
    EXPECT_LT(gamerun::changedShare(rows, gamerun::readShot(dir, kVisitClosedFrame), shape.box), 0.02)
        << "closed by its button";
    const auto ink = gamerun::near(0x4A3413, 60);
    if (visit.opens) {
        gamerun::expectNoLogFaults(game.output);
        EXPECT_EQ(gamerun::launchedAddresses(record), "https://www.example.org/vimble-yorn/\n");
        EXPECT_EQ(setting(config, "shop_bonus_1_state"), "completed") << config;
        EXPECT_EQ(setting(config, "initgame_params_mana"), "1030") << "30 mana for the visit\n" << config;
        // Its thanks stand inside the panel, clear of the corner star and the close button.
        EXPECT_GT(gamerun::shareOf(box, shape.rewardText, ink), 0.02) << "the reward box's text";
        EXPECT_LT(gamerun::shareOf(box, shape.rewardTopBand, ink), 0.002) << "no text by the star and the close button";
        return;
    }
    gamerun::expectNoLogFaults(game.output, {"could not be opened", "Cannot start xdg-open"});
    lines.next("The page of \"https://www.example.org/vimble-yorn/\" could not be opened; the player is told");
    EXPECT_EQ(gamerun::occurrences(game.output, "could not be opened"), 1u) << game.output;
    EXPECT_NE(setting(config, "shop_bonus_1_state"), "completed") << config;
    const std::string mana = setting(config, "initgame_params_mana");
    EXPECT_TRUE(mana.empty() || mana == "1000") << "nothing paid: " << mana << "\n" << config;
    // The words of the box, no reward.
    EXPECT_GT(gamerun::shareOf(box, shape.box, ink), 0.01) << "the box's words";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopSiteVisit,
                         ::testing::Combine(::testing::ValuesIn(kShapes), ::testing::ValuesIn(kVisitCases)),
                         [](const ::testing::TestParamInfo<std::tuple<Shape, VisitCase>>& info) {
                             return std::string(std::get<0>(info.param).size[0] == '1' ? "Landscape" : "Portrait") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
