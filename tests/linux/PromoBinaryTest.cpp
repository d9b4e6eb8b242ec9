// The promotions of other games in the game binary, reached by replayed touches (input files in
// tests/data/linux/input) in both window shapes: the shipped main-menu promo slides in and a
// tap hands its link to the desktop's browser (a stand-in program on PATH records the
// address); with the promotion server on loopback, the quests list shows the served promo's
// downloaded picture, and a tap on it hands over the served link.
#include "GameRunSupport.h"
#include "OutsideLink.h"

#include "linux/HostWindow.h"
#include "support/GameServer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using gamerun::channel;
using gamerun::GameRun;
using gamerun::runGame;
using testsupport::GameServer;

struct Shape {
    const char* name;
    const char* size;
    // Where the main menu's promo picture (240 x 120) rests, and the quests list's tile picture.
    int promoX, promoY;
    int tileX, tileY;
};

const Shape kShapes[] = {
    {"Landscape", "1024x768", 776, 132, 774, 430},
    {"Portrait", "768x1024", 128, 884, 514, 560},
};

// The share of the picture's bright opaque pixels (unlike the night sky behind it) that the
// screenshot shows at (x, y), each channel within 40.
double pictureShare(const host::Pixels& shot, const host::Pixels& picture, int x, int y)
{
    int hits = 0;
    int counted = 0;
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            const std::uint32_t want = picture.at(px, py);
            if ((want & 0xFFu) != 0xFFu || channel(want, 0) + channel(want, 1) + channel(want, 2) < 300)
                continue;
            ++counted;
            const std::uint32_t got = shot.at(x + px, y + py);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(channel(want, c) - channel(got, c)) <= 40;
            hits += near ? 1 : 0;
        }
    return counted > 0 ? static_cast<double>(hits) / counted : 0.0;
}

class PromoBinary : public testing::TestWithParam<Shape> {
protected:
    std::string input(const std::string& name) const
    {
        return (testsupport::dataDir() / "linux" / "input" / (name + "_" + GetParam().size + ".txt")).string();
    }
    fs::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(PromoBinary, TheShippedMainMenuPromoSlidesInAndATapOpensItsLink)
{
    const Shape& shape = GetParam();
    const std::string environment = gamerun::recordingLauncher(dir, record());
    const GameRun game = runGame(dir,
                                 std::string("--frames 460 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                     input("main_menu_promo") + "'" + gamerun::screenshotFlags(dir, {100, 330}),
                                 environment);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    gamerun::expectNoLogFaults(game.output);
    host::Pixels picture;
    ASSERT_TRUE(host::readPng(
        (testsupport::resourcesDir() / "promo_local/promo_resources/101/1/lantern_moth_main_menu.png").string(),
        picture));
    EXPECT_LT(pictureShare(gamerun::readShot(dir, 100), picture, shape.promoX, shape.promoY), 0.2)
        << "hidden during the first wait";
    EXPECT_GT(pictureShare(gamerun::readShot(dir, 330), picture, shape.promoX, shape.promoY), 0.8) << "slid in";
    EXPECT_EQ(gamerun::launchedAddresses(record()), "http://promo.invalid/games/lantern-moth-glide\n");
}

TEST_P(PromoBinary, TheServedQuestsPromoShowsItsDownloadedPictureAndATapOpensItsLink)
{
    if (!gamerun::hasOutsideLink())
        GTEST_SKIP() << "no link but the loopback: the downloads wait for one";
    const Shape& shape = GetParam();
    // A violet picture with a light band, unlike anything of the list.
    host::Pixels picture;
    picture.width = 230;
    picture.height = 96;
    picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            const bool band = y >= 40 && y < 56;
            p[0] = band ? 0xF0 : 0x9A;
            p[1] = band ? 0xE0 : 0x20;
            p[2] = band ? 0xFF : 0xD0;
            p[3] = 0xFF;
        }
    const fs::path file = dir.path() / "tile.png";
    ASSERT_TRUE(host::writePng(file.string(), picture));

    GameServer server("key");
    server.script("/promo/tile.png", {200, testsupport::readFileBytes(file.string())});
    const std::string link = "http://promo.invalid/games/moth-glide";
    GameServer::Script answer{200, R"({"promo":[{"id":7,"promo_type":"episodes_quests","content":[)"
                                   R"({"type":"file","name":"episode_promo_image","path":")" +
                                       server.url("/promo/") +
                                       R"(","filename":"tile.png","version":1},)"
                                       R"({"type":"text","name":"episode_promo_header","text":"Moth Glide"},)"
                                       R"({"type":"url","name":"promo_link","url":")" +
                                       link + R"(","platform":"LINUX"}]}]})"};
    answer.unsignedQuery = true; // the promotion request carries no signature
    server.script("get_promo", answer);
    fs::create_directories(dir.path() / "docs");
    std::ofstream(dir.path() / "docs" / "config.txt") << "promo_server_host 127.0.0.1:" << server.port() << "\n";
    const std::string environment = gamerun::recordingLauncher(dir, record());
    const GameRun game = runGame(dir,
                                 std::string("--frames 640 --seed 1 --log notice --size ") + shape.size + " --input '" +
                                     input("quests_promo") + "'" + gamerun::screenshotFlags(dir, {560}),
                                 environment);
    ASSERT_EQ(game.exitCode, 0) << game.output;
    // With a promotion server set, the shipped promotions fetch their pictures too, from a host
    // that never resolves: those downloads fail on purpose.
    gamerun::expectNoLogFaults(game.output, {"Download of \"http://promo.invalid/"});
    ASSERT_EQ(server.requests("get_promo").size(), 1u) << game.output;
    EXPECT_EQ(server.requests("/promo/tile.png").size(), 1u) << game.output;
    EXPECT_TRUE(fs::exists(dir.path() / "cache" / "promo_resources" / "7" / "1" / "tile.png"));
    EXPECT_GT(pictureShare(gamerun::readShot(dir, 560), picture, shape.tileX, shape.tileY), 0.9);
    EXPECT_EQ(gamerun::launchedAddresses(record()), link + "\n");
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PromoBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A promotion answer past the cap (a 100 MB one held a frame for seconds) ends its transfer:
// it is refused with a logged error, nothing of it is kept, and the game goes on.
TEST(PromoAnswerCap, AnAnswerPastTheCapIsRefused)
{
    testsupport::TempDir dir;
    GameServer server("key");
    const std::string head = R"({"promo":[{"id":7,"promo_type":"main_menu","content":[]}],"pad":")";
    GameServer::Script answer{200, head + std::string(5u << 20, 'x') + "\"}"};
    answer.unsignedQuery = true;
    server.script("get_promo", answer);
    fs::create_directories(dir.path() / "docs");
    std::ofstream(dir.path() / "docs" / "config.txt") << "promo_server_host 127.0.0.1:" << server.port() << "\n";
    const GameRun game = runGame(dir, "--frames 120 --seed 1 --log notice --size 1024x768");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    ASSERT_EQ(server.requests("get_promo").size(), 1u) << game.output;
    EXPECT_NE(game.output.find("is larger than 4194304 bytes; it is refused."), std::string::npos) << game.output;
    // The stored answer stays the shipped one.
    const fs::path stored = dir.path() / "cache" / "promo_manager_settings.json";
    EXPECT_TRUE(!fs::exists(stored) || testsupport::readFileBytes(stored).find("\"pad\"") == std::string::npos);
}

} // namespace
