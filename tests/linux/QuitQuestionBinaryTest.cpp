// The quit question in the game binary, from a fresh documents folder, in both window shapes and
// (for its first frame) both languages.
// Regressions: Escape pressed while the main menu's buttons flew out after a tap on play asked the
// question over the main menu, and the box stayed over the play menu that came next; the box's
// first frame showed the template as it was read (no question, a price icon, three buttons
// "Yes / Close / No"), since a box was arranged only at the update after it was shown.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

struct Shape {
    const char* size;
    // The default message box's panel, inside its frame.
    PixelBox panel;
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.size;
}

const Shape kShapes[] = {
    {"1024x768", {270, 242, 754, 526}},
    {"768x1024", {142, 370, 626, 654}},
};

gamerun::GameRun replay(const testsupport::TempDir& dir, const std::string& input, const std::string& size, int frames,
                        std::initializer_list<int> shots)
{
    const gamerun::GameRun run =
        gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --size " + size +
                                  " --seed 1 --log verbose --input '" +
                                  (testsupport::dataDir() / "linux" / "flow" / input).string() + "'" +
                                  gamerun::screenshotFlags(dir, shots));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    return run;
}

class QuitQuestionBinary : public testing::TestWithParam<Shape> { };

// tests/data/linux/flow/quit_in_play_fly_out_*.txt: play, and Escape 16 frames after the tap.
// The question is asked over the main menu; when the play menu comes, it goes unanswered, and
// the play menu shows as it does to a player who did not press Escape.
TEST_P(QuitQuestionBinary, AskedAsTheMainMenuLeavesItGoesWithIt)
{
    const Shape& shape = GetParam();
    constexpr int kSettled = 240;
    testsupport::TempDir plain;
    replay(plain, std::string("play_fly_out_") + shape.size + ".txt", shape.size, kSettled + 1, {kSettled});
    testsupport::TempDir dir;
    const gamerun::GameRun run =
        replay(dir, std::string("quit_in_play_fly_out_") + shape.size + ".txt", shape.size, kSettled + 1, {kSettled});

    gamerun::Lines lines(run.output);
    lines.next("event: e_dialog_show");
    lines.next("screen requested: PlayMenu");
    lines.next("event: e_dialog_dismiss");
    lines.next("event: e_dialog_hide");
    lines.next("screen shown: PlayMenu");
    EXPECT_EQ(gamerun::occurrences(run.output, "event: e_dialog_show"), 1u) << run.output;

    EXPECT_LT(gamerun::changedShare(gamerun::readShot(plain, kSettled), gamerun::readShot(dir, kSettled)), 0.01)
        << "no box over the play menu";
}

struct QuestionCase {
    Shape shape;
    const char* language;
};

void PrintTo(const QuestionCase& c, std::ostream* out)
{
    *out << c.shape.size << " " << c.language;
}

class QuitQuestionFirstFrame : public testing::TestWithParam<QuestionCase> { };

// tests/data/linux/flow/quit_on_main_menu_*.txt: Escape on the main menu at frame 80. The box has
// no appear action: from the frame it first shows, its panel looks as it stays, the question and
// two buttons.
TEST_P(QuitQuestionFirstFrame, TheBoxShowsItsQuestionFromItsFirstFrame)
{
    const QuestionCase& c = GetParam();
    testsupport::TempDir dir;
    testsupport::chooseLanguage(dir, c.language);
    const gamerun::GameRun run = replay(dir, std::string("quit_on_main_menu_") + c.shape.size + ".txt", c.shape.size,
                                        111, {79, 80, 81, 82, 83, 110});
    ASSERT_NE(run.output.find("event: e_dialog_show"), std::string::npos) << run.output;
    const host::Pixels before = gamerun::readShot(dir, 79);
    const host::Pixels settled = gamerun::readShot(dir, 110);
    ASSERT_GT(gamerun::changedShare(before, settled, c.shape.panel), 0.5) << "the box is up";
    int shown = 0;
    for (int frame = 80; frame <= 83; ++frame) {
        const host::Pixels pixels = gamerun::readShot(dir, frame);
        if (gamerun::changedShare(before, pixels, c.shape.panel) < 0.5)
            continue;
        ++shown;
        EXPECT_LT(gamerun::changedShare(pixels, settled, c.shape.panel), 0.01) << "frame " << frame;
    }
    EXPECT_GT(shown, 0) << "the box shows within three frames of the key";
}

INSTANTIATE_TEST_SUITE_P(Shapes, QuitQuestionBinary, testing::ValuesIn(kShapes));
INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, QuitQuestionFirstFrame,
                         testing::Values(QuestionCase{kShapes[0], "EN"}, QuestionCase{kShapes[0], "DE"},
                                         QuestionCase{kShapes[1], "EN"}, QuestionCase{kShapes[1], "DE"}));

} // namespace
