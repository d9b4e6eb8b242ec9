// The wheel of fortune in the game binary, in both window shapes: the main menu's wheel button
// opens it with the jackpot on its second slot, the free spin turns the wheel frame by frame,
// the prize arrives, and then a spin costs 100 mana while the next free spin counts down; the
// mini shop beside the wheel sells a spin for 100 mana, and the spins held count it.
#include "GameRunSupport.h"

#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

// The wheel of eight prizes; every prize but the 30 mana has been won as often as its weight
// allows in this cycle, so the spin wins the 30 mana whatever the draw.
const std::string kTable = R"({"mana":{"quantity":30,"appear_prob":100,"choose_prob":2500},)"
                           R"("mana":{"quantity":100,"appear_prob":100,"choose_prob":1000},)"
                           R"("gray":{"quantity":12,"appear_prob":100,"choose_prob":1000},)"
                           R"("disable_repetitions":{"appear_prob":100,"choose_prob":1000},)"
                           R"("hint1":{"quantity":5,"appear_prob":100,"choose_prob":2000},)"
                           R"("_JACKPOT_":{"mana1":120,"mana2":800,"mana3":4800,"appear_prob":100,"choose_prob":500},)"
                           R"("_CHEST_":{"bonus_pack":"action_pack3","appear_prob":100,"choose_prob":1000},)"
                           R"("_SPIN_":{"appear_prob":100,"choose_prob":1000}})";
const std::string kStartingSettings =
    "initgame_params_mana 1000\nfortune_wheel_slots " + kTable + "\nfortune_wheel_slots_last_save " + kTable +
    "\nfortune_spin_count 7500\nfortune_save_counter "
    R"({"mana_100":{"counter":1000},"gray_12":{"counter":1000},"disable_repetitions_0":{"counter":1000},)"
    R"("hint1_5":{"counter":2000},"_JACKPOT__0":{"counter":500},"_CHEST__0":{"counter":1000},)"
    R"("_SPIN__0":{"counter":1000}})"
    "\n";

struct Shape {
    const char* size;
    // The wheel, the jackpot's picture on the wheel's second slot, the spin button's price,
    // the countdown, the mana counter's number, a corner of the backdrop, the message box's
    // panel, the number of spins held.
    Box wheel, jackpot, price, countdown, counter, backdrop, box, held;
};

const Shape kShapes[] = {
    {"1024x768",
     {90, 220, 490, 620},
     {376, 302, 408, 334},
     {830, 392, 900, 428},
     {620, 462, 840, 492},
     {950, 24, 1004, 52},
     {20, 660, 200, 740},
     {300, 260, 720, 330},
     {860, 504, 924, 544}},
    {"768x1024",
     {184, 140, 584, 540},
     {470, 222, 502, 254},
     {630, 622, 700, 658},
     {420, 692, 640, 722},
     {696, 24, 750, 52},
     {20, 900, 200, 1000},
     {170, 390, 600, 460},
     {660, 734, 724, 774}},
};

// The pale gold of the price and the countdown.
bool paleGold(std::uint32_t p)
{
    return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) > 190 && gamerun::channel(p, 2) < 170;
}

bool panelLight(std::uint32_t p)
{
    return gamerun::channel(p, 0) > 200 && gamerun::channel(p, 1) > 190 && gamerun::channel(p, 2) > 150;
}

TEST(FortuneBinary, TheFreeSpinTurnsTheWheelAndPaysThePrize)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.size);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", kStartingSettings);
        const std::string input =
            (testsupport::dataDir() / "linux" / "flow" / (std::string("fortune_spin_") + shape.size + ".txt")).string();
        const gamerun::GameRun run =
            gamerun::runGame(dir, std::string("--frames 1080 --size ") + shape.size +
                                      " --seed 1 --log notice --input '" + input + "'" +
                                      gamerun::screenshotFlags(dir, {140, 200, 210, 940, 1000, 1070}));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
        gamerun::Lines lines(run.output);
        lines.next("screen shown: MainMenu");
        lines.next("screen requested: Fortune");
        lines.next("screen shown: Fortune");
        host::Pixels shot[6];
        const int frames[6] = {140, 200, 210, 940, 1000, 1070};
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(host::readPng((dir.path() / ("f" + std::to_string(frames[i]) + ".png")).string(), shot[i]));

        EXPECT_GT(shareOf(shot[0], shape.backdrop, near(0x241A4A)), 0.9) << "the wheel's backdrop";
        EXPECT_GT(shareOf(shot[0], shape.wheel, near(0xF4D03F, 20)), 0.05) << "the wheel's golden rim";
        EXPECT_GT(shareOf(shot[0], shape.jackpot, near(0xF4D03F, 60)), 0.15) << "the jackpot's star on slot 1";
        EXPECT_GT(shareOf(shot[0], shape.jackpot, near(0x5B2C6F, 20)), 0.05) << "the jackpot's disc on slot 1";
        EXPECT_LT(shareOf(shot[0], shape.countdown, paleGold), 0.01) << "no countdown while the spin is free";
        // Turning: two frames a sixth of a second apart differ all over the wheel.
        EXPECT_GT(gamerun::changedShare(shot[1], shot[2], shape.wheel), 0.3) << "the wheel turns";
        EXPECT_GT(shareOf(shot[3], shape.price, paleGold), 0.05) << "the spin's price";
        EXPECT_GT(shareOf(shot[3], shape.countdown, paleGold), 0.03) << "the countdown";
        EXPECT_GT(gamerun::changedShare(shot[0], shot[3], shape.counter), 0.02) << "the mana counter";

        // The mini shop asks, and the spin bought shows among the spins held.
        EXPECT_GT(shareOf(shot[4], shape.box, panelLight), 0.8) << "the mini shop's question";
        EXPECT_LT(shareOf(shot[5], shape.box, panelLight), 0.2) << "the question closed";
        EXPECT_GT(gamerun::changedShare(shot[3], shot[5], shape.held), 0.02) << "the spins held";
        EXPECT_GT(gamerun::changedShare(shot[3], shot[5], shape.counter), 0.02) << "the mana counter";

        const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
        EXPECT_NE(config.find("initgame_params_mana 930\n"), std::string::npos) << config;
        EXPECT_NE(config.find("initgame_params_spin_fortune_free 1\n"), std::string::npos) << config;
        EXPECT_NE(config.find("reward_spin_fortune_event_fortune_spin_count 2\n"), std::string::npos) << config;
        EXPECT_NE(config.find("fortune_spin_count 7501\n"), std::string::npos) << config;
        EXPECT_NE(config.find(R"("mana_30" : { "counter" : 1 })"), std::string::npos) << config;
    }
}

// Regression: each tap on the disabled spin button while the wheel turned sent a spin event,
// and every ten of them paid a free spin, so spins could be farmed. Such taps do nothing: the
// spins held and the reward's count stay as the free spin left them.
TEST(FortuneBinary, TapsOnTheTurningWheelsDisabledButtonPayNothing)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.size);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", kStartingSettings);
        const std::string input =
            (testsupport::dataDir() / "linux" / "flow" / (std::string("fortune_disabled_taps_") + shape.size + ".txt"))
                .string();
        const gamerun::GameRun run = gamerun::runGame(dir, std::string("--frames 420 --size ") + shape.size +
                                                               " --seed 1 --log notice --input '" + input + "'" +
                                                               gamerun::screenshotFlags(dir, {165, 360}));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
        gamerun::Lines(run.output).next("screen shown: Fortune");
        host::Pixels before;
        host::Pixels after;
        ASSERT_TRUE(host::readPng((dir.path() / "f165.png").string(), before));
        ASSERT_TRUE(host::readPng((dir.path() / "f360.png").string(), after));
        EXPECT_GT(gamerun::changedShare(before, after, shape.wheel), 0.3) << "the wheel still turns";
        EXPECT_EQ(gamerun::changedShare(before, after, shape.held), 0.0) << "the spins held";

        const std::string config = testsupport::readFileBytes(dir.path() / "docs" / "config.txt");
        EXPECT_NE(config.find("reward_spin_fortune_event_fortune_spin_count 1\n"), std::string::npos) << config;
        EXPECT_EQ(config.find("initgame_params_spin_fortune_free 1\n"), std::string::npos) << config;
    }
}

} // namespace

// The configuration hides the menu's wheel button: nothing shows there and a tap opens nothing.
TEST(FortuneBinary, TheMenuButtonFollowsTheConfiguration)
{
    const struct {
        const char* size;
        Box button;
    } shapes[] = {{"1024x768", {160, 590, 236, 666}}, {"768x1024", {610, 670, 686, 746}}};
    for (const auto& shape : shapes) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(shape.size) + (enabled ? " on" : " off"));
            testsupport::TempDir dir;
            std::filesystem::create_directories(dir.path() / "docs");
            testsupport::writeFileBytes(dir.path() / "docs" / "config.txt",
                                        std::string("fortune_enabled ") + (enabled ? "1" : "0") + "\n");
            const std::string input =
                (testsupport::dataDir() / "linux" / "flow" / (std::string("fortune_spin_") + shape.size + ".txt"))
                    .string();
            const gamerun::GameRun run = gamerun::runGame(dir, std::string("--frames 100 --size ") + shape.size +
                                                                   " --seed 1 --log notice --input '" + input + "'" +
                                                                   gamerun::screenshotFlags(dir, {65}));
            ASSERT_EQ(run.exitCode, 0) << run.output;
            host::Pixels menu;
            ASSERT_TRUE(host::readPng((dir.path() / "f65.png").string(), menu));
            const double rim = shareOf(menu, shape.button, near(0xF4D03F, 20));
            if (enabled)
                EXPECT_GT(rim, 0.1) << "the wheel button";
            else
                EXPECT_LT(rim, 0.01) << "no wheel button";
            EXPECT_EQ(run.output.find("screen requested: Fortune") != std::string::npos, enabled) << run.output;
        }
    }
}
