// The artifacts menu and the description reached in the game binary by replayed touches (the
// input files are in tests/data/linux/input), in both window shapes, on a save with two
// artifacts assembled: the menu shows them first in order of sort index, a locked one answers
// with what it needs, an assembled one opens its description (a pane on the other half in
// landscape, a screen in portrait), which offers no encyclopedia button for an artifact without a
// page, and back returns to the whole menu. Then the box of the
// artifacts that the second garden needs, on each way into that garden.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

using Box = gamerun::PixelBox;
using gamerun::near;
using gamerun::shareOf;

// The colours of tools/make_artifact_pictures.py and of the layouts.
constexpr std::uint32_t kPotBrown = 0x8E4A24;
constexpr std::uint32_t kLampGlass = 0x9FD3E6;
constexpr std::uint32_t kLockGold = 0xC9A227;
constexpr std::uint32_t kMenuBackdrop = 0x2A1E3A;
constexpr std::uint32_t kDescBackdrop = 0x3A2A4A;

const char* const kSave = "<Artifacts>\n"
                          "\t<Artifact id=\"clay_pot\">\n\t\t<Opened>1</Opened>\n\t\t<Available>1</Available>\n"
                          "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>\n"
                          "\t</Artifact>\n"
                          "\t<Artifact id=\"lava_lamp\">\n\t\t<Opened>1</Opened>\n\t\t<Available>1</Available>\n"
                          "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>\n"
                          "\t</Artifact>\n"
                          "\t<Properties />\n"
                          "</Artifacts>\n";

struct Shape {
    const char* size;
    // The pictures of the first three buttons, the text of the message box, the description's
    // picture, a stretch of backdrop beside the description, the buttons' half the pane covers.
    Box first, second, third, message, icon, beside, covered;
    // Where the description's link button would stand, above its back button.
    Box wiki;
    // The description is a screen of its own.
    bool descScreen;
    // The top of the locked message's first line; the lines are 24 pixels apart.
    int messageTop;
};

const Shape kShapes[] = {
    {"1024x768",
     {31, 140, 151, 260},
     {196, 140, 316, 260},
     {361, 140, 481, 260},
     {290, 330, 730, 360},
     {668, 70, 868, 270},
     {520, 300, 560, 420},
     {528, 130, 1008, 310},
     {658, 594, 878, 646},
     false,
     312},
    {"768x1024",
     {69, 130, 189, 250},
     {324, 130, 444, 250},
     {579, 130, 699, 250},
     {150, 460, 620, 490},
     {284, 110, 484, 310},
     {4, 400, 44, 500},
     {54, 120, 714, 300},
     {274, 710, 494, 762},
     true,
     440},
};

host::Pixels frameOf(const testsupport::TempDir& dir, int frame)
{
    host::Pixels pixels;
    const std::filesystem::path path = dir.path() / ("f" + std::to_string(frame) + ".png");
    EXPECT_TRUE(host::readPng(path.string(), pixels)) << path;
    return pixels;
}

TEST(ArtifactsBinary, TheMenuInSortOrderTheLockedMessageAndTheDescription)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.size);
        testsupport::TempDir dir;
        std::filesystem::create_directories(dir.path() / "docs");
        testsupport::writeFileBytes(dir.path() / "docs" / "artifacts_save.xml", kSave);
        const std::string input =
            (testsupport::dataDir() / "linux" / "input" / (std::string("artifacts_menu_") + shape.size + ".txt"))
                .string();
        const gamerun::GameRun run =
            gamerun::runGame(dir, std::string("--frames 530 --size ") + shape.size +
                                      " --seed 1 --log notice --input '" + input + "'" +
                                      gamerun::screenshotFlags(dir, {130, 230, 320, 420, 520}));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
        gamerun::Lines lines(run.output);
        lines.next("screen shown: MainMenu");
        lines.next("screen shown: ArtifactsMenu");
        if (shape.descScreen) {
            lines.next("screen shown: ArtifactsDesc");
            lines.next("screen shown: ArtifactsMenu");
        }

        const host::Pixels menu = frameOf(dir, 130);
        EXPECT_GT(shareOf(menu, shape.first, near(kPotBrown, 20)), 0.2) << "the clay pot (sort index 1) first";
        EXPECT_GT(shareOf(menu, shape.second, near(kLampGlass, 20)), 0.1) << "the lava lamp (sort index 2) second";
        EXPECT_GT(shareOf(menu, shape.third, near(kLockGold, 20)), 0.05) << "the hourglass locked third";
        EXPECT_LT(shareOf(menu, shape.third, near(kPotBrown, 20)), 0.01);

        const host::Pixels locked = frameOf(dir, 230);
        // The message's dark text on the box's light panel.
        EXPECT_GT(shareOf(locked, shape.message, [](std::uint32_t p) { return gamerun::channel(p, 0) < 90; }), 0.03)
            << "the locked message's text";
        EXPECT_GT(shareOf(locked, shape.message, [](std::uint32_t p) { return gamerun::channel(p, 0) > 200; }), 0.5)
            << "the message box's panel";
        // What the locked hourglass needs: its name and riddle, then its elements and how many
        // are found, three lines.
        for (int line = 0; line < 3; ++line) {
            const int top = shape.messageTop + 24 * line;
            const Box band{shape.message.x0, top, shape.message.x1, top + 20};
            EXPECT_GT(shareOf(locked, band, [](std::uint32_t p) { return gamerun::channel(p, 0) < 90; }), 0.015)
                << "line " << line << " of the locked message";
        }
        const host::Pixels closed = frameOf(dir, 320);
        EXPECT_LT(gamerun::changedShare(menu, closed), 0.01) << "the box closed";

        const host::Pixels desc = frameOf(dir, 420);
        EXPECT_GT(shareOf(desc, shape.icon, near(kPotBrown, 20)), 0.3) << "the clay pot described";
        EXPECT_GT(shareOf(desc, shape.beside, near(kDescBackdrop, 8)), 0.9) << "the description's backdrop";
        // Our artifacts have no encyclopedia page: no button that would open nothing.
        EXPECT_GT(shareOf(desc, shape.wiki, near(kDescBackdrop, 8)), 0.95) << "no Encyclopedia button";
        if (!shape.descScreen)
            EXPECT_LT(gamerun::changedShare(menu, desc, shape.first), 0.01) << "the tapped half stays";

        const host::Pixels back = frameOf(dir, 520);
        EXPECT_LT(gamerun::changedShare(menu, back, shape.covered), 0.01) << "the whole menu again";
        EXPECT_GT(shareOf(back, shape.beside, near(kMenuBackdrop, 8)), 0.9);
    }
}

// The second garden opens with the clay pot and the hourglass. The box that offers them, met by
// the play menu's start button (the way the next-episode buttons and the play driver go too) and
// by the tree's node, in both window shapes: closed, "Find them" (the artifacts menu), the skip
// for mana (the garden's cutscene) or, short of mana, the offer to get some; with both assembled,
// ticked, "Continue" (the cutscene); short of mana, "Yes" to the shop.
constexpr std::uint32_t kClosedArtifact = 0x3D414C;
constexpr std::uint32_t kCheckGreen = 0x2E7D32;
constexpr std::uint32_t kPanel = 0xE8D9B6;
constexpr std::uint32_t kCutsceneSky = 0x6FB7E8;
constexpr std::uint32_t kShopBlue = 0x24487A;

const char* const kAssembled = "<Artifacts>\n"
                               "\t<Artifact id=\"clay_pot\">\n\t\t<Opened>1</Opened>\n\t\t<Available>1</Available>\n"
                               "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>\n"
                               "\t</Artifact>\n"
                               "\t<Artifact id=\"hourglass\">\n\t\t<Opened>1</Opened>\n\t\t<Available>1</Available>\n"
                               "\t\t<OldAvailable>1</OldAvailable>\n\t\t<NotificationCompl>1</NotificationCompl>\n"
                               "\t</Artifact>\n"
                               "\t<Properties />\n"
                               "</Artifacts>\n";

struct BoxShape {
    const char* size;
    // The box over the tree, after the first answer, then (the find replay) the tree alone, the
    // box again and the artifacts menu; short of mana, the mana shop.
    int box, answered, tree, again, menu, shop;
    // The pictures of the two artifacts in their columns, a stretch of the box's panel.
    Box pot, hourglass, panel;
};

const BoxShape kBoxShapes[] = {
    {"1024x768", 300, 420, 380, 480, 600, 540, {312, 248, 432, 368}, {592, 248, 712, 368}, {240, 440, 780, 480}},
    {"768x1024", 400, 520, 480, 580, 700, 640, {184, 376, 304, 496}, {464, 376, 584, 496}, {112, 568, 656, 608}},
};

enum class Answer { Find, Skip, ShortOfMana, Continue };

struct BoxCase {
    const char* name;
    const char* input;
    Answer answer;
};

const BoxCase kBoxCases[] = {
    {"find", "artifacts_episode_find_", Answer::Find},
    {"skip", "artifacts_episode_right_", Answer::Skip},
    {"short of mana", "artifacts_episode_right_", Answer::ShortOfMana},
    {"continue", "artifacts_episode_continue_", Answer::Continue},
};

// One game run a case, each shape with each answer, so that the runs share the cores.
class SecondGardenBox : public ::testing::TestWithParam<std::tuple<BoxShape, BoxCase>> { };

TEST_P(SecondGardenBox, TheSecondGardenOffersItsArtifactsOnTheWayIn)
{
    const auto& [shape, c] = GetParam();
    SCOPED_TRACE(std::string(shape.size) + " " + c.name);
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    // Unlocked by the first garden, never entered; the music off keeps the cutscene on
    // the frame clock.
    testsupport::writeFileBytes(
        docs / "main_game_2_save.xml",
        R"(<Save completed="0" save_version="2" episode_version="0"><Unlocked value="1"/></Save>)");
    const char* mana = c.answer == Answer::ShortOfMana ? "40" : "1000";
    testsupport::writeFileBytes(docs / "config.txt",
                                std::string("options_music 0\ninitgame_params_mana ") + mana + "\n");
    if (c.answer == Answer::Continue)
        testsupport::writeFileBytes(docs / "artifacts_save.xml", kAssembled);
    const bool find = c.answer == Answer::Find;
    const bool poor = c.answer == Answer::ShortOfMana;
    const int frames = (find ? shape.menu : poor ? shape.shop : shape.answered) + 10;
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string(c.input) + shape.size + ".txt")).string();
    const std::string shots = find   ? gamerun::screenshotFlags(dir, {shape.box, shape.tree, shape.again, shape.menu})
                              : poor ? gamerun::screenshotFlags(dir, {shape.box, shape.answered, shape.shop})
                                     : gamerun::screenshotFlags(dir, {shape.box, shape.answered});
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --size " + shape.size +
                                                           " --seed 1 --log notice --input '" + input + "'" + shots);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: PlayMenu");
    lines.next("screen shown: TreeMainGame");
    if (find)
        lines.next("screen shown: ArtifactsMenu");
    else if (!poor)
        lines.next("screen shown: Teaser");
    if (poor)
        lines.next("screen shown: ShopMoney");
    if (poor)
        EXPECT_EQ(run.output.find("screen requested: Teaser"), std::string::npos) << run.output;

    const host::Pixels box = frameOf(dir, shape.box);
    EXPECT_GT(shareOf(box, shape.panel, near(kPanel, 12)), 0.5) << "the box's panel";
    const std::uint32_t picture = c.answer == Answer::Continue ? kPotBrown : kClosedArtifact;
    EXPECT_GT(shareOf(box, shape.pot, near(picture, 12)), 0.15) << "the clay pot, assembled or not";
    EXPECT_EQ(shareOf(box, shape.hourglass, near(kCheckGreen, 12)) > 0.01, c.answer == Answer::Continue)
        << "the hourglass ticked only once assembled";
    if (find) {
        EXPECT_LT(shareOf(frameOf(dir, shape.tree), shape.panel, near(kPanel, 12)), 0.01) << "closed";
        const host::Pixels again = frameOf(dir, shape.again);
        EXPECT_GT(shareOf(again, shape.panel, near(kPanel, 12)), 0.5) << "the tree's node: the box again";
        EXPECT_GT(shareOf(again, shape.pot, near(kClosedArtifact, 12)), 0.15);
        EXPECT_GT(shareOf(frameOf(dir, shape.menu), shape.panel, near(kMenuBackdrop, 8)), 0.3) << "the artifacts menu";
        return;
    }
    const host::Pixels answered = frameOf(dir, shape.answered);
    if (poor) {
        // "Not enough mana", asked on the tree; the garden stays closed; "Yes" opens the shop.
        EXPECT_GT(shareOf(answered, shape.panel, near(kPanel, 12)), 0.3) << "the question's panel";
        EXPECT_LT(shareOf(answered, shape.pot, near(kClosedArtifact, 12)), 0.01);
        const std::string save = testsupport::readFileBytes(docs / "main_game_2_save.xml");
        EXPECT_EQ(save.find("<CanOpened value=\"1\" />"), std::string::npos) << save;
        EXPECT_GT(shareOf(frameOf(dir, shape.shop), shape.panel, near(kShopBlue, 8)), 0.5) << "the mana shop";
    } else {
        EXPECT_GT(shareOf(answered, shape.panel, near(kCutsceneSky, 8)), 0.5) << "the garden's cutscene";
        const std::string save = testsupport::readFileBytes(docs / "main_game_2_save.xml");
        EXPECT_NE(save.find("<CanOpened value=\"1\" />"), std::string::npos) << save;
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndAnswers, SecondGardenBox,
                         ::testing::Combine(::testing::ValuesIn(kBoxShapes), ::testing::ValuesIn(kBoxCases)),
                         [](const ::testing::TestParamInfo<std::tuple<BoxShape, BoxCase>>& info) {
                             std::string name =
                                 std::string(std::get<0>(info.param).size) + "_" + std::get<1>(info.param).name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The way on from a completed first garden, its "Next" button (the landscape play screen's),
// goes where every other way goes: to the box.
TEST(ArtifactsBinary, TheNextEpisodeButtonMeetsTheBoxToo)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::string first = testsupport::readFileBytes(testsupport::dataDir() / "linux" / "main_game_1_save.xml");
    const std::size_t open = first.find("completed=\"0\"");
    ASSERT_NE(open, std::string::npos);
    first.replace(open, 13, "completed=\"1\"");
    testsupport::writeFileBytes(docs / "main_game_1_save.xml", first);
    testsupport::writeFileBytes(
        docs / "main_game_2_save.xml",
        R"(<Save completed="0" save_version="2" episode_version="0"><Unlocked value="1"/></Save>)");
    testsupport::writeFileBytes(docs / "config.txt", "options_music 0\n");
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / "artifacts_episode_next_1024x768.txt").string();
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 410 --size 1024x768 --seed 1 --log notice --input '" +
                                                           input + "'" + gamerun::screenshotFlags(dir, {290, 400}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(gamerun::logFaults(run.output).empty()) << run.output;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: Groups");
    lines.next("screen shown: TreeMainGame");
    EXPECT_EQ(run.output.find("screen requested: Teaser"), std::string::npos) << run.output;
    const BoxShape& shape = kBoxShapes[0];
    EXPECT_LT(shareOf(frameOf(dir, 290), shape.panel, near(kPanel, 12)), 0.01) << "the garden, no box";
    const host::Pixels box = frameOf(dir, 400);
    EXPECT_GT(shareOf(box, shape.panel, near(kPanel, 12)), 0.5) << "the box's panel";
    EXPECT_GT(shareOf(box, shape.pot, near(kClosedArtifact, 12)), 0.15) << "the clay pot not assembled";
}

} // namespace
