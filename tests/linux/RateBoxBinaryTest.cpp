// The rate prompt reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: with the offer switched on and the first
// combination's count listed, the rate box comes up over the game; "rate" with no star chosen
// makes the stars blink and keeps the box; five stars and "rate" hand
// the configured review page to the desktop's launcher (a stand-in program on PATH records the
// addresses), and the offer is off; three stars and "rate" lead to the complaint box, whose
// button opens the support page once. As shipped the box never comes.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <thread>

namespace {

using gamerun::GameRun;
using gamerun::PixelBox;

constexpr char kReviewPage[] = "https://store.example/review/vimble-yorn";
constexpr char kSupportPage[] = "https://support.example/ticket/create.php";
constexpr char kOffer[] = "config_should_suggest_rate_and_review 1\n"
                          "config_when_suggest_rate_and_review {6, 300}\n"; // 6: the first combination's count

struct Shape {
    const char* name;
    const char* size;
    int boxFrame;   // the box is up, no star chosen
    int blinkFrame; // "rate" with no star chosen: the stars blink
    int starsFrame; // five stars chosen
    int goneFrame;  // after "rate"
    PixelBox stars; // the row of five stars
    PixelBox rate;  // the rate button
    int complaintFrame;
    int complaintGoneFrame;
    PixelBox complain; // the complaint box's "Write to us"
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     430,
     450,
     560,
     620,
     {272, 294, 736, 374},
     {412, 406, 612, 466},
     600,
     680,
     {382, 444, 642, 504}},
    {"Portrait",
     "768x1024",
     460,
     480,
     580,
     640,
     {144, 422, 608, 502},
     {284, 534, 484, 594},
     620,
     700,
     {254, 572, 514, 632}},
};

// The gold of a full star, the grey and the red of the rate button.
const auto kGold = [](std::uint32_t p) {
    return gamerun::channel(p, 0) > 220 && gamerun::channel(p, 1) > 150 && gamerun::channel(p, 2) < 140;
};
const auto kRed = [](std::uint32_t p) {
    return gamerun::channel(p, 0) > 170 && gamerun::channel(p, 1) < 110 && gamerun::channel(p, 2) < 100;
};
const auto kGreen = [](std::uint32_t p) {
    const int g = gamerun::channel(p, 1);
    return g > 130 && g > gamerun::channel(p, 0) + 50 && g > gamerun::channel(p, 2) + 50;
};
const auto kGrey = [](std::uint32_t p) {
    const int r = gamerun::channel(p, 0), g = gamerun::channel(p, 1), b = gamerun::channel(p, 2);
    return r > 120 && r < 195 && std::abs(r - g) < 12 && std::abs(r - b) < 16;
};

class RateBoxBinary : public testing::TestWithParam<Shape> {
protected:
    GameRun run(const std::string& input, const std::string& config, int frames, std::initializer_list<int> shots)
    {
        std::filesystem::create_directories(dir.path() / "docs");
        if (!config.empty())
            std::ofstream(dir.path() / "docs" / "config.txt") << config;
        const std::string path =
            (testsupport::dataDir() / "linux" / "input" / (input + "_" + GetParam().size + ".txt")).string();
        return gamerun::runGame(dir,
                                "--frames " + std::to_string(frames) + " --seed 4 --log notice --size " +
                                    GetParam().size + " --input '" + path + "'" + gamerun::screenshotFlags(dir, shots),
                                gamerun::recordingLauncher(dir, record()));
    }
    GameRun runRate(const std::string& config)
    {
        const Shape& shape = GetParam();
        return run("rate_box", config, 660, {shape.boxFrame, shape.blinkFrame, shape.starsFrame, shape.goneFrame});
    }
    void expectNoFaults(const GameRun& game) { gamerun::expectNoLogFaults(game.output); }
    std::string savedConfig() { return testsupport::readFileBytes(dir.path() / "docs" / "config.txt"); }
    std::filesystem::path record() const { return dir.path() / "opened.txt"; }

    testsupport::TempDir dir;
};

TEST_P(RateBoxBinary, FiveStarsAndRateOpenTheReviewPage)
{
    const Shape& shape = GetParam();
    // The count the first combination reaches on a fresh save, and one never reached.
    const GameRun game = runRate(std::string(kOffer) + "review_url " + kReviewPage + "\n");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    expectNoFaults(game);
    EXPECT_EQ(gamerun::launchedAddresses(record()), std::string(kReviewPage) + "\n");

    const host::Pixels box = gamerun::readShot(dir, shape.boxFrame);
    const host::Pixels blink = gamerun::readShot(dir, shape.blinkFrame);
    const host::Pixels stars = gamerun::readShot(dir, shape.starsFrame);
    const host::Pixels gone = gamerun::readShot(dir, shape.goneFrame);
    EXPECT_LT(gamerun::shareOf(box, shape.stars, kGold), 0.02) << "no star chosen yet";
    EXPECT_GT(gamerun::shareOf(box, shape.rate, kGrey), 0.5) << "the grey rate button";
    EXPECT_GT(gamerun::changedShare(box, blink, shape.stars), 0.1) << "the stars blink";
    EXPECT_GT(gamerun::shareOf(blink, shape.rate, kGrey), 0.5) << "the box stays";
    EXPECT_GT(gamerun::shareOf(stars, shape.stars, kGold), 0.12) << "five gold stars";
    EXPECT_GT(gamerun::shareOf(stars, shape.rate, kRed), 0.5) << "the red rate button";
    EXPECT_LT(gamerun::shareOf(gone, shape.stars, kGold), 0.02) << "the box has gone";
    EXPECT_LT(gamerun::shareOf(gone, shape.rate, kRed), 0.05);
    EXPECT_NE(savedConfig().find("config_should_suggest_rate_and_review 0\n"), std::string::npos) << "the offer is off";
}

TEST_P(RateBoxBinary, ThreeStarsLeadToTheComplaintBoxAndItsSupportPage)
{
    const Shape& shape = GetParam();
    const GameRun game = run("rate_box_complaint", std::string(kOffer) + "support_url " + kSupportPage + "\n", 720,
                             {shape.complaintFrame, shape.complaintGoneFrame});
    ASSERT_EQ(game.exitCode, 0) << game.output;
    expectNoFaults(game);
    // The box's own button and its closing are one complaint: one page, with the game's keys.
    const std::string opened = gamerun::launchedAddresses(record());
    EXPECT_EQ(gamerun::occurrences(opened, "\n"), 1u) << opened;
    EXPECT_EQ(opened.rfind(std::string(kSupportPage) + "?udid=", 0), 0u) << opened;
    EXPECT_NE(opened.find("&game_id="), std::string::npos) << opened;

    EXPECT_GT(gamerun::shareOf(gamerun::readShot(dir, shape.complaintFrame), shape.complain, kGreen), 0.5)
        << "the complaint box's button";
    EXPECT_LT(gamerun::shareOf(gamerun::readShot(dir, shape.complaintGoneFrame), shape.complain, kGreen), 0.05)
        << "the complaint box has gone";
    // A low rating keeps the offer for the next listed count.
    EXPECT_EQ(savedConfig().find("config_should_suggest_rate_and_review 0\n"), std::string::npos);
}

TEST_P(RateBoxBinary, AsShippedTheBoxNeverComes)
{
    const Shape& shape = GetParam();
    const GameRun game = runRate("config_when_suggest_rate_and_review {6}\n");
    ASSERT_EQ(game.exitCode, 0) << game.output;
    for (int frame : {shape.boxFrame, shape.starsFrame}) {
        const host::Pixels shot = gamerun::readShot(dir, frame);
        EXPECT_LT(gamerun::shareOf(shot, shape.stars, kGold), 0.02) << frame;
        EXPECT_LT(gamerun::shareOf(shot, shape.rate, kGrey), 0.2) << frame;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

INSTANTIATE_TEST_SUITE_P(BothShapes, RateBoxBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
