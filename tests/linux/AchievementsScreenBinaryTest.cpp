// The achievements screen in the game binary, reached by replayed touches in both window
// shapes (tests/data/linux/input/achievements_screen_*.txt), on a save with "Mirror image"
// unlocked: the main menu's button opens the list (the medal of the unlocked entry, the lock
// of the others, twenty-four entries), the entry's box shows the medal and a sharing toggle that a tap switches on,
// No closes it, and Reset with YES locks everything and returns to the main menu; the same
// entry's box, locked now, shows the lock and says it is not unlocked yet.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::near;
using gamerun::PixelBox;
using gamerun::shareOf;

// The medal of "605892" and the lock picture (tools' achievement pictures), the entries'
// panel over the screen's backdrop, and the toggle's "ON" green.
constexpr std::uint32_t kListMedal = 0xDD885E;
constexpr std::uint32_t kListLock = 0x7F8C8D;
constexpr std::uint32_t kListPanel = 0x22324F;
constexpr std::uint32_t kListToggleOn = 0x2FA84F;

struct ListShape {
    const char* size;
    PixelBox mirrorIcon; // the unlocked entry's picture in the list
    PixelBox firstIcon;  // the first (locked) entry's picture
    PixelBox entryStrip; // panel beside the first entry's texts
    PixelBox boxIcon;    // the picture in the achievement's box
    PixelBox toggle;     // the box's sharing toggle
    PixelBox question;   // the reset question's panel
    PixelBox lastStrip;  // the panel of the 24th and last entry
    PixelBox afterLast;  // where a 25th entry would stand
    PixelBox lockedLine; // the line under a locked achievement's description in its box
};

void PrintTo(const ListShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const char* const kUnlockedMirrorSave =
    "<Achievements>\n"
    "\t<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"605892\" dt=\"0\" />\n"
    "</Achievements>\n";

class AchievementsScreenBinary : public testing::TestWithParam<ListShape> { };

TEST_P(AchievementsScreenBinary, TheListTheBoxOfAnUnlockedEntryAndTheReset)
{
    const ListShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "achievements_save.xml", kUnlockedMirrorSave);
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("achievements_screen_") + shape.size + ".txt"))
            .string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 770 --size ") + shape.size + " --seed 1 --log notice --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {150, 230, 270, 340, 420, 520, 760}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: Achievements");
    lines.next("screen shown: MainMenu");
    lines.next("screen shown: Achievements");

    const host::Pixels list = gamerun::readShot(dir, 150);
    EXPECT_GT(shareOf(list, shape.mirrorIcon, near(kListMedal, 24)), 0.2) << "the unlocked entry's medal";
    EXPECT_GT(shareOf(list, shape.firstIcon, near(kListLock, 16)), 0.2) << "a locked entry's lock";
    EXPECT_LT(shareOf(list, shape.firstIcon, near(kListMedal, 24)), 0.01);
    EXPECT_GT(shareOf(list, shape.entryStrip, near(kListPanel, 6)), 0.9) << "the entry's panel";
    // Twenty-four entries, none of them for a main game our content does not have, fill the
    // grid without a gap.
    EXPECT_GT(shareOf(list, shape.lastStrip, near(kListPanel, 6)), 0.9) << "the last entry's panel";
    EXPECT_LT(shareOf(list, shape.afterLast, near(kListPanel, 6)), 0.05) << "nothing after the last";

    const host::Pixels box = gamerun::readShot(dir, 230);
    EXPECT_GT(shareOf(box, shape.boxIcon, near(kListMedal, 24)), 0.3) << "the box's medal";
    EXPECT_LT(shareOf(box, shape.toggle, near(kListToggleOn, 12)), 0.05) << "sharing starts off, signed out";
    const host::Pixels switched = gamerun::readShot(dir, 270);
    EXPECT_GT(shareOf(switched, shape.toggle, near(kListToggleOn, 12)), 0.3) << "the tapped toggle is on";

    const host::Pixels closed = gamerun::readShot(dir, 340);
    EXPECT_LT(gamerun::changedShare(list, closed), 0.01) << "No closed the box";

    const host::Pixels question = gamerun::readShot(dir, 420);
    EXPECT_GT(shareOf(question, shape.question, [](std::uint32_t p) { return gamerun::channel(p, 0) > 200; }), 0.5)
        << "the reset question's panel";

    const host::Pixels menu = gamerun::readShot(dir, 520);
    EXPECT_LT(shareOf(menu, shape.entryStrip, near(kListPanel, 6)), 0.1) << "the list has gone";
    const std::string save = testsupport::readFileBytes(docs / "achievements_save.xml");
    EXPECT_NE(save.find(R"(done="0" animationComplete="0" openfeintid="605892")"), std::string::npos) << save;

    // Regression: a locked entry's box showed the full medal and nothing said it was locked.
    const host::Pixels locked = gamerun::readShot(dir, 760);
    EXPECT_GT(shareOf(locked, shape.boxIcon, near(kListLock, 16)), 0.3) << "the locked box's lock";
    EXPECT_LT(shareOf(locked, shape.boxIcon, near(kListMedal, 24)), 0.01) << "no medal while locked";
    const auto ink = [](std::uint32_t p) {
        return gamerun::channel(p, 0) < 120 && gamerun::channel(p, 1) < 120 && gamerun::channel(p, 2) < 120;
    };
    EXPECT_GT(shareOf(locked, shape.lockedLine, ink), 0.03) << "\"Not unlocked yet.\"";
    EXPECT_LT(shareOf(box, shape.lockedLine, ink), 0.01) << "no such line for an unlocked one";
}

INSTANTIATE_TEST_SUITE_P(Shapes, AchievementsScreenBinary,
                         testing::Values(ListShape{"1024x768",
                                                   {36, 368, 80, 412},
                                                   {36, 116, 80, 160},
                                                   {240, 106, 256, 180},
                                                   {468, 244, 556, 332},
                                                   {450, 440, 574, 480},
                                                   {300, 260, 720, 320},
                                                   {984, 526, 1000, 600},
                                                   {240, 610, 256, 684},
                                                   {420, 428, 604, 448}},
                                         ListShape{"768x1024",
                                                   {20, 482, 56, 518},
                                                   {20, 116, 56, 152},
                                                   {182, 106, 190, 220},
                                                   {340, 372, 428, 460},
                                                   {322, 568, 446, 608},
                                                   {170, 390, 600, 450},
                                                   {752, 716, 760, 830},
                                                   {182, 838, 190, 952},
                                                   {292, 556, 476, 576}}));

} // namespace
