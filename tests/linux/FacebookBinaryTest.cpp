// Facebook on this host, in the game binary in both window shapes, reached by replayed
// touches (tests/data/linux/input/facebook_share_*.txt): an unlocked achievement shared to
// Facebook asks for a log-in that the host refuses at once, and the share queue goes on, so the
// options' Facebook toggle, tapped afterwards, is answered and drawn off again, not left waiting,
// and a box tells the player that Facebook is not available on this computer.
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

// The toggles' "ON" green, the white knob of a toggle that is off, the options backdrop.
constexpr std::uint32_t kShareToggleOn = 0x2FA84F;
constexpr std::uint32_t kShareKnob = 0xFFFFFF;
constexpr std::uint32_t kShareOptionsBackdrop = 0x206030;

struct FacebookShape {
    const char* size;
    PixelBox sharing;     // the achievement box's Facebook toggle
    PixelBox optionsKnob; // the knob of the options' Facebook toggle when it is off
    PixelBox optionsPill; // the options toggle's pill, green only when on
    PixelBox backdrop;    // a stretch of the options backdrop
    PixelBox absentLine;  // the line of the box saying Facebook is not available
};

void PrintTo(const FacebookShape& shape, std::ostream* out)
{
    *out << shape.size;
}

const char* const kSharedMirrorSave =
    "<Achievements>\n"
    "\t<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"605892\" dt=\"0\" />\n"
    "</Achievements>\n";

class FacebookBinary : public testing::TestWithParam<FacebookShape> { };

TEST_P(FacebookBinary, AShareAndAConnectEndAtOnceWithoutTheLogIn)
{
    const FacebookShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    testsupport::writeFileBytes(docs / "achievements_save.xml", kSharedMirrorSave);
    const std::string input =
        (testsupport::dataDir() / "linux" / "input" / (std::string("facebook_share_") + shape.size + ".txt")).string();
    const gamerun::GameRun run =
        gamerun::runGame(dir, std::string("--frames 650 --size ") + shape.size + " --seed 1 --log notice --input '" +
                                  input + "'" + gamerun::screenshotFlags(dir, {270, 300, 515, 555, 640}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: Achievements");
    lines.next("Facebook login is not available on this host");
    lines.next("Facebook: the login failed; the request ends signed out");
    lines.next("screen shown: Options");
    lines.next("Facebook: the login failed; the request ends signed out");
    EXPECT_EQ(gamerun::occurrences(run.output, "Facebook: the login failed"), 2u) << run.output;

    const host::Pixels toggled = gamerun::readShot(dir, 270);
    EXPECT_GT(shareOf(toggled, shape.sharing, near(kShareToggleOn, 12)), 0.3) << "sharing to Facebook switched on";
    const host::Pixels shared = gamerun::readShot(dir, 300);
    EXPECT_LT(shareOf(shared, shape.sharing, near(kShareToggleOn, 12)), 0.05) << "YES closed the box";

    const host::Pixels options = gamerun::readShot(dir, 515);
    EXPECT_GT(shareOf(options, shape.backdrop, near(kShareOptionsBackdrop, 4)), 0.9) << "the options are up";
    EXPECT_GT(shareOf(options, shape.optionsKnob, near(kShareKnob, 4)), 0.8) << "signed out: the toggle is off";
    // Regression: the refusal said nothing. A box says Facebook is not available on this computer.
    const host::Pixels told = gamerun::readShot(dir, 555);
    const auto ink = [](std::uint32_t p) {
        return gamerun::channel(p, 0) < 120 && gamerun::channel(p, 1) < 120 && gamerun::channel(p, 2) < 120;
    };
    EXPECT_GT(shareOf(told, shape.absentLine, ink), 0.03) << "the box's line";
    EXPECT_GT(shareOf(told, shape.absentLine, near(0xF0E4C7, 24)), 0.5) << "the box's parchment";
    // Closed, the toggle shows off at full strength, not the faded waiting look.
    const host::Pixels after = gamerun::readShot(dir, 640);
    EXPECT_LT(shareOf(after, shape.absentLine, near(0xF0E4C7, 24)), 0.05) << "Close closed the box";
    EXPECT_GT(shareOf(after, shape.optionsKnob, near(kShareKnob, 4)), 0.8);
    EXPECT_LT(shareOf(after, shape.optionsPill, near(kShareToggleOn, 12)), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FacebookBinary,
                         testing::Values(FacebookShape{"1024x768",
                                                       {450, 440, 574, 480},
                                                       {850, 130, 866, 146},
                                                       {900, 118, 960, 158},
                                                       {10, 590, 35, 660},
                                                       {312, 335, 712, 355}},
                                         FacebookShape{"768x1024",
                                                       {322, 568, 446, 608},
                                                       {254, 646, 270, 662},
                                                       {304, 634, 364, 674},
                                                       {10, 600, 70, 700},
                                                       {184, 463, 584, 483}}));

} // namespace
