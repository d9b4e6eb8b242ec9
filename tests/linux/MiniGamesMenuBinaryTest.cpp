// The mini-games menu reached in the game binary by replayed touches (input files in
// tests/data/linux/input), in both window shapes: the play menu's button opens it, each game
// shows its best score, the reset toggle slides the reset buttons out, and a confirmed reset
// starts the game anew. The swap game ships locked: its sign asks the price, and yes opens it.
#include "GameRunSupport.h"
#include "PortraitRun.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using gamerun::GameRun;
using gamerun::Lines;
using gamerun::runGame;

// A saved swap-game run, unlocked when it was played, of which the menu shows only the score.
constexpr char kBejoinedSave[] = R"(<Save completed="0" save_version="2" episode_version="0" version="1.0.0">
	<Properties>
		<Property key="userData">score = 4321;</Property>
	</Properties>
	<Unlocked value="1"/>
</Save>
)";

struct Shape {
    const char* name;
    const char* size;
    ofRectangle matchtrixScore;
    ofRectangle bejoinedScore;
    ofRectangle bejoinedReset;
    ofRectangle boxParchment;
    ofRectangle bejoinedLock; // the padlock of the swap game's locked sign
};

const Shape kShapes[] = {
    {"Landscape",
     "1024x768",
     {92, 378, 400, 48},
     {532, 378, 400, 48},
     {640, 606, 184, 40},
     {290, 400, 150, 40},
     {636, 492, 32, 38}},
    {"Portrait",
     "768x1024",
     {224, 330, 440, 48},
     {224, 750, 440, 48},
     {292, 946, 184, 40},
     {170, 520, 150, 40},
     {288, 862, 32, 38}},
};

host::Pixels shot(const testsupport::TempDir& dir, int frame)
{
    return gamerun::readShot(dir, frame);
}

// The share of a region's pixels drawn in near white: the digits of a score.
double whiteShare(const host::Pixels& pixels, const ofRectangle& region)
{
    return portraitrun::share(pixels, region, [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 220 && portraitrun::channel(p, 1) > 220 && portraitrun::channel(p, 2) > 220;
    });
}

// A region as the game-run helpers take it.
gamerun::PixelBox boxOf(const ofRectangle& r)
{
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
            static_cast<int>(r.y + r.height)};
}

class MiniGamesMenuBinary : public testing::TestWithParam<Shape> { };

TEST_P(MiniGamesMenuBinary, ScoresResetTogglesAndAConfirmedResetStartsTheGame)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "docs");
    std::ofstream(dir.path() / "docs" / "bejoined_save.xml") << kBejoinedSave;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("minigames_menu_") + shape.size + ".txt")).string();
    const GameRun run = runGame(dir, std::string("--frames 640 --seed 1 --log notice --size ") + shape.size +
                                         " --input '" + input + "'" + gamerun::screenshotFlags(dir, {280, 390, 470}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output, {"Planet file"});
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: MiniGamesMenu");
    lines.next("screen shown: Bejoined");

    // The saved run's four digits against the falling game's single 0.
    const host::Pixels menu = shot(dir, 280);
    const double fallingScore = whiteShare(menu, shape.matchtrixScore);
    const double swapScore = whiteShare(menu, shape.bejoinedScore);
    EXPECT_GT(fallingScore, 0.0) << "the falling game's score";
    EXPECT_GT(swapScore, 2.5 * fallingScore) << "the swap game's saved score";

    // The toggle slid the reset buttons out from under the panels.
    const host::Pixels toggled = shot(dir, 390);
    EXPECT_GT(gamerun::changedShare(menu, toggled, boxOf(shape.bejoinedReset)), 0.5) << "the swap game's reset button";
    EXPECT_LT(gamerun::changedShare(menu, toggled, boxOf(shape.bejoinedScore)), 0.01);

    // Its reset asks first.
    const host::Pixels asked = shot(dir, 470);
    const auto parchment = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 200 && portraitrun::channel(p, 1) > 190 && portraitrun::channel(p, 2) > 170;
    };
    EXPECT_GT(portraitrun::share(asked, shape.boxParchment, parchment), 0.8) << "the reset question";

    // Yes reset the game: the saved score is gone from its save.
    std::ifstream file(dir.path() / "docs" / "bejoined_save.xml");
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(saved.find("score = 4321"), std::string::npos) << saved;
}

// A new player meets the swap game locked: its sign asks the price, yes takes the mana and
// unlocks it (the sign gives way to the play button at once), and play opens the game.
TEST_P(MiniGamesMenuBinary, TheLockedGameAsksItsPriceAndYesOpensIt)
{
    const Shape& shape = GetParam();
    testsupport::TempDir dir;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("minigames_unlock_") + shape.size + ".txt"))
            .string();
    const GameRun run = runGame(dir, std::string("--frames 480 --seed 1 --log notice --size ") + shape.size +
                                         " --input '" + input + "'" + gamerun::screenshotFlags(dir, {200, 290, 370}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output, {"Planet file"});
    Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: MiniGamesMenu");
    lines.next("screen shown: Bejoined");

    const auto padlock = [](int, int, std::uint32_t p) {
        return std::abs(portraitrun::channel(p, 0) - 0xD8) < 12 && std::abs(portraitrun::channel(p, 1) - 0xDC) < 12 &&
               std::abs(portraitrun::channel(p, 2) - 0xE6) < 12;
    };
    EXPECT_GT(portraitrun::share(shot(dir, 200), shape.bejoinedLock, padlock), 0.5) << "the locked sign";
    const auto parchment = [](int, int, std::uint32_t p) {
        return portraitrun::channel(p, 0) > 200 && portraitrun::channel(p, 1) > 190 && portraitrun::channel(p, 2) > 170;
    };
    EXPECT_GT(portraitrun::share(shot(dir, 290), shape.boxParchment, parchment), 0.8) << "the price question";
    EXPECT_LT(portraitrun::share(shot(dir, 370), shape.bejoinedLock, padlock), 0.01) << "the sign after the unlock";

    std::ifstream file(dir.path() / "docs" / "bejoined_save.xml");
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("<Unlocked value=\"1\""), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, MiniGamesMenuBinary, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

} // namespace
