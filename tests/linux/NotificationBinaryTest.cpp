// The notification log in the game binary, in both window shapes: a prepared log of three
// unshown notices (a present with the mana icon, a recharged hint, a key) on a prepared first
// garden. The popup announces the oldest first, the status bar's log lists all three, the
// save written at exit holds the oldest as shown, and the next start announces the second. In
// landscape the toolbar's log button lists the log in the play field's right pane.
#include "GameRunSupport.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

using gamerun::PixelBox;

// The icons' key colours: the mana icon's blue, the recharged small hint's lamp gold, the key's gold.
constexpr std::uint32_t kManaBlue = 0x2A6FD6;
constexpr std::uint32_t kHintYellow = 0xDDAA3B;
constexpr std::uint32_t kKeyGold = 0xB08900;

struct NoticeShape {
    const char* size;
    const char* input;
    // The popup's icon once it has dropped in.
    PixelBox popupIcon;
    // The icons of the log's three notice rows, oldest on top.
    PixelBox rows[3];
};

void PrintTo(const NoticeShape& shape, std::ostream* out)
{
    *out << shape.size;
}

class NotificationBinary : public testing::TestWithParam<NoticeShape> {
protected:
    host::Pixels shot(const testsupport::TempDir& dir, int frame) { return gamerun::readShot(dir, frame); }
    gamerun::GameRun play(const testsupport::TempDir& dir, int frames, std::initializer_list<int> shots)
    {
        const std::string input = (testsupport::dataDir() / "linux" / "input" / GetParam().input).string();
        return gamerun::runGame(dir, "--frames " + std::to_string(frames) + " --size " + GetParam().size +
                                         " --seed 5 --log notice --resources '" + testsupport::resourcesDir().string() +
                                         "' --input '" + input + "'" + gamerun::screenshotFlags(dir, shots));
    }
};

TEST_P(NotificationBinary, PopupShowsTheOldestTheLogListsAllAndTheSaveKeepsWhatWasShown)
{
    const NoticeShape& shape = GetParam();
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "notifications_three_unshown_save.xml",
                               docs / "notifications_save.xml");

    const gamerun::GameRun run = play(dir, 400, {250, 380});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& line : gamerun::logFaults(run.output))
        ADD_FAILURE() << line;
    gamerun::Lines lines(run.output);
    lines.next("screen shown: Groups");

    const host::Pixels popup = shot(dir, 250);
    EXPECT_GT(gamerun::shareOf(popup, shape.popupIcon, gamerun::near(kManaBlue, 24)), 0.3) << "the present, oldest";
    EXPECT_LT(gamerun::shareOf(popup, shape.popupIcon, gamerun::near(kHintYellow, 24)), 0.01) << "not the hint";

    const host::Pixels log = shot(dir, 380);
    const std::uint32_t colours[] = {kManaBlue, kHintYellow, kKeyGold};
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(gamerun::shareOf(log, shape.rows[row], gamerun::near(colours[row], 24)), 0.15) << "row " << row;
        // Tighter: the key's soft edge blends into golds near the hint lamp's.
        for (int other = 0; other < 3; ++other)
            if (other != row)
                EXPECT_LT(gamerun::shareOf(log, shape.rows[row], gamerun::near(colours[other], 16)), 0.01)
                    << "row " << row << " colour of row " << other;
    }

    // Written at exit: the present shown after its popup, the other two still waiting, and
    // the log seen.
    const std::string save = testsupport::readFileBytes(docs / "notifications_save.xml");
    EXPECT_NE(save.find("<NewInLogCount>0</NewInLogCount>"), std::string::npos) << save;
    const std::size_t hint = save.find("<Msg>HINT_RECHARGED</Msg>");
    ASSERT_NE(hint, std::string::npos) << save;
    EXPECT_NE(save.rfind("<Shown>1</Shown>", hint), std::string::npos) << save;
    EXPECT_EQ(save.find("<Shown>1</Shown>", hint), std::string::npos) << save;

    // The next start announces the second notice: the first stays shown.
    const gamerun::GameRun again = play(dir, 260, {250});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const host::Pixels next = shot(dir, 250);
    EXPECT_GT(gamerun::shareOf(next, shape.popupIcon, gamerun::near(kHintYellow, 24)), 0.2) << "the hint";
    EXPECT_LT(gamerun::shareOf(next, shape.popupIcon, gamerun::near(kManaBlue, 24)), 0.01) << "not the present";
}

// The landscape toolbar's log button opens the same log in the play field's right pane (once an
// empty grey pane): the three notices, oldest on top, and the heading over them.
TEST(ToolbarLogBinary, TheToolbarsLogButtonListsTheLogInTheRightPane)
{
    testsupport::TempDir dir;
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "main_game_1_save.xml",
                               docs / "main_game_1_save.xml");
    std::filesystem::copy_file(testsupport::dataDir() / "linux" / "notifications_three_unshown_save.xml",
                               docs / "notifications_save.xml");
    const std::string input = (testsupport::dataDir() / "linux" / "input" / "toolbar_log_1024x768.txt").string();
    const gamerun::GameRun run = gamerun::runGame(dir, "--frames 400 --size 1024x768 --seed 5 --log notice --input '" +
                                                           input + "'" + gamerun::screenshotFlags(dir, {290, 390}));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    gamerun::expectNoLogFaults(run.output);
    gamerun::Lines(run.output).next("screen shown: Groups");

    const host::Pixels before = gamerun::readShot(dir, 290);
    const host::Pixels log = gamerun::readShot(dir, 390);
    const PixelBox rows[3] = {{548, 246, 580, 278}, {548, 318, 580, 350}, {548, 390, 580, 422}};
    const std::uint32_t colours[] = {kManaBlue, kHintYellow, kKeyGold};
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(gamerun::shareOf(log, rows[row], gamerun::near(colours[row], 24)), 0.15) << "row " << row;
        EXPECT_LT(gamerun::shareOf(before, rows[row], gamerun::near(colours[row], 24)), 0.01) << "row " << row;
    }
    // The heading's pale gold letters.
    EXPECT_GT(gamerun::shareOf(log, {640, 120, 900, 150}, gamerun::near(0xFFE9A8, 24)), 0.05) << "the heading";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NotificationBinary,
    testing::Values(NoticeShape{"1024x768",
                                "notification_log_1024x768.txt",
                                {48, 24, 96, 72},
                                {{40, 128, 80, 168}, {40, 200, 80, 240}, {40, 272, 80, 312}}},
                    NoticeShape{"768x1024",
                                "notification_log_768x1024.txt",
                                {188, 144, 236, 192},
                                {{100, 128, 140, 168}, {100, 200, 140, 240}, {100, 272, 140, 312}}}));

} // namespace
