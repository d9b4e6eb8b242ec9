// The planet's mission panel, its badge and its tutorials in the game binary, in both window
// shapes, played from a fresh save: the first combination opens the Grass, which has a planet
// layer, so the result page leads to the planet, whose back button gets the "PLANET_HINT1"
// arrow 1.5 seconds later; back in the garden a second combination makes the first mission,
// so the planet button's badge shows 1 and its arrow says so; on the planet the mission takes
// a slot with its own arrow, and a tap on the slot opens the mission's box.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

// The arrows' bubbles, the badge's red disc, the mission box's parchment and its button.
constexpr std::uint32_t kBubble = 0xF2E2B5;
constexpr std::uint32_t kBadgeRed = 0xE8412C;
constexpr std::uint32_t kParchment = 0xE6D6B1;
constexpr std::uint32_t kButtonGreen = 0x3FA348;

struct PanelShape {
    const char* size;
    const char* input;
    int frames;
    // The planet just shown, and 1.5 seconds later with the back button's arrow.
    int planetEarly, planetHint;
    PixelBox hintBubble;
    // The garden before the second combination, and after it.
    int gardenBefore, gardenAfter;
    PixelBox badge;
    PixelBox planetArrowBubble;
    // The planet with the mission in its slot, then the mission's box.
    int planetMission, missionBox;
    PixelBox slotArrowBubble;
    PixelBox boxParchment;
    PixelBox boxButton;
};

void PrintTo(const PanelShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const PanelShape kLandscape{"1024x768",
                            "planet_badge_1024x768.txt",
                            2500,
                            770,
                            1100,
                            {620, 90, 850, 140},
                            1440,
                            1980,
                            {702, 686, 730, 714},
                            {580, 575, 800, 625},
                            2300,
                            2480,
                            {260, 180, 460, 224},
                            {620, 420, 760, 500},
                            {440, 515, 580, 555}};
const PanelShape kPortrait{"768x1024",
                           "planet_badge_768x1024.txt",
                           2600,
                           780,
                           1120,
                           {440, 185, 670, 240},
                           1510,
                           2080,
                           {390, 926, 418, 954},
                           {260, 812, 485, 868},
                           2400,
                           2580,
                           {70, 200, 270, 250},
                           {500, 540, 640, 620},
                           {300, 645, 470, 685}};

class PlanetPanelBinary : public testing::TestWithParam<PanelShape> {
protected:
    host::Pixels shot(const testsupport::TempDir& dir, int frame) { return gamerun::readShot(dir, frame); }
};

TEST_P(PlanetPanelBinary, BadgeArrowsSlotAndMissionBox)
{
    const PanelShape& shape = GetParam();
    testsupport::TempDir dir;
    // The daily bonus box, due after the first reaction, would stand over the planet.
    std::filesystem::create_directories(dir.path() / "docs");
    testsupport::writeFileBytes(dir.path() / "docs" / "config.txt", "social_net_db_enabled 0\n");
    const std::string input = (testsupport::dataDir() / "linux" / "input" / shape.input).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir,
                         "--frames " + std::to_string(shape.frames) + " --size " + shape.size +
                             " --seed 5 --log notice --resources '" + testsupport::resourcesDir().string() +
                             "' --input '" + input + "'" +
                             gamerun::screenshotFlags(dir, {shape.planetEarly, shape.planetHint, shape.gardenBefore,
                                                            shape.gardenAfter, shape.planetMission, shape.missionBox}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    for (const char* screen : {"Groups", "ReactionResult", "Planet", "Groups", "ReactionResult", "Groups", "Planet"})
        lines.next(std::string("screen shown: ") + screen);

    const auto share = [&](int frame, const PixelBox& box, std::uint32_t colour, int tolerance) {
        return gamerun::shareOf(shot(dir, frame), box, gamerun::near(colour, tolerance));
    };
    EXPECT_LT(share(shape.planetEarly, shape.hintBubble, kBubble, 24), 0.02) << "no back-button arrow at first";
    EXPECT_GT(share(shape.planetHint, shape.hintBubble, kBubble, 24), 0.4) << "the back-button arrow after 1.5 s";
    EXPECT_LT(share(shape.gardenBefore, shape.badge, kBadgeRed, 30), 0.02) << "no mission, no badge";
    EXPECT_GT(share(shape.gardenAfter, shape.badge, kBadgeRed, 30), 0.5) << "the badge of one new mission";
    EXPECT_GT(share(shape.gardenAfter, shape.planetArrowBubble, kBubble, 24), 0.5) << "the planet button's arrow";
    EXPECT_LT(share(shape.gardenAfter, shape.slotArrowBubble, kBubble, 24), 0.02);
    EXPECT_GT(share(shape.planetMission, shape.slotArrowBubble, kBubble, 24), 0.5) << "the new mission's arrow";
    EXPECT_LT(share(shape.planetMission, shape.boxParchment, kParchment, 30), 0.05);
    EXPECT_GT(share(shape.missionBox, shape.boxParchment, kParchment, 30), 0.8) << "the mission's box";
    EXPECT_GT(share(shape.missionBox, shape.boxButton, kButtonGreen, 40), 0.3) << "its continue button";

    // The mission shown in its slot is no longer new.
    const std::string save = testsupport::readFileBytes(dir.path() / "docs" / "mission_save.xml");
    EXPECT_NE(save.find("<Mission id=\""), std::string::npos) << save;
    EXPECT_EQ(save.find("<LastShowTime>0</LastShowTime>"), std::string::npos) << save;
}

INSTANTIATE_TEST_SUITE_P(BothShapes, PlanetPanelBinary, ::testing::Values(kLandscape, kPortrait),
                         [](const testing::TestParamInfo<PanelShape>& info) {
                             return info.param.frames == kLandscape.frames ? std::string("Landscape")
                                                                           : std::string("Portrait");
                         });

} // namespace
