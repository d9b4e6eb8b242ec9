// The puzzles menu: its tiles by the puzzles' state, starting, replaying and resetting a
// puzzle, and names of no game.

#include "game/GameFlowFixture.h"

#include "puzzles/PuzzlesMenu.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"
#include "support/CommandLog.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

using testsupport::CommandLog;

// Builds a menu over two unlocked puzzles, with a tile for each and two tiles that lead to no
// game. Commands are sent straight to the menu; the boxes it asks for land in the progress fake
// and are answered through answer().
class PuzzlesMenuTest : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        gameflow::PackageText first("p1", R"(unlocked="1")", "puzzle");
        gameflow::PackageText second("p2", R"(unlocked="1")", "puzzle");
        loadWorld({{"main", R"(unlocked="1")"}, first, second});
        progress.flow = flow.get();
        widgets.flow = flow.get();
        menu = std::make_unique<PuzzlesMenu>();
        auto tiles = std::make_unique<Widget>();
        tiles->setName("puzzles");
        // "nothing" names a game that is not loaded. The empty name makes a tile without the
        // "game" property at all, so both ways of missing a game are covered.
        for (const char* name : {"p1", "p2", "nothing", ""}) {
            auto tile = std::make_unique<Widget>();
            tile->setName(std::string("tile_") + name);
            if (*name != '\0')
                tile->setProperty("game", name);
            auto ready = std::make_unique<Widget>();
            ready->setName("ready");
            // Hidden at first, so a visible mark on a puzzle's tile is the menu's doing.
            ready->setVisible(false);
            tile->addOwnedChild(std::move(ready));
            auto play = std::make_unique<ZButton>();
            play->setName("play");
            tile->addOwnedChild(std::move(play));
            tiles->addOwnedChild(std::move(tile));
        }
        menu->addOwnedChild(std::move(tiles));
    }
    void TearDown() override
    {
        menu.reset();
        GameFlowTest::TearDown();
    }
    Widget& tile(const std::string& name) { return *menu->findChild("tile_" + name, true); }
    bool readyShown(const std::string& name) { return tile(name).findChild("ready")->isVisible(); }
    std::string playState(const std::string& name)
    {
        return dynamic_cast<ZButton*>(tile(name).findChild("play"))->getState();
    }
    // Closes the box asked for last, with 1 for yes and 2 for no. A box must have been recorded
    // before, since back() on an empty list is undefined.
    void answer(int result)
    {
        // The result is looked up by the box's address. A deque keeps its elements in place when
        // it grows at the end, so earlier addresses stay valid keys.
        ZMessageBox& box = boxes.emplace_back();
        progress.results[&box] = result;
        menu->dialogClosed(&box, progress.boxes.back().tag);
    }

    testsupport::FakeProgressServices progress;
    testsupport::FakeWidgetServices widgets;
    std::unique_ptr<PuzzlesMenu> menu;
    std::deque<ZMessageBox> boxes;
    // Hides the base fixture's member of the same name: in these tests "application" is the log of
    // commands, not the application object.
    CommandLog application{""};
};

TEST_F(PuzzlesMenuTest, TilesMarkTheSolvedPuzzlesAndClearTheNewMarks)
{
    game("p2").setCompleted(true);
    game("p1").setProperty("new", "1");
    game("main").setProperty("new", "1");
    // Switched on by hand so that a menu wrongly resetting this tile would be seen.
    tile("nothing").findChild("ready")->setVisible(true);
    menu->onShow();
    EXPECT_FALSE(readyShown("p1"));
    EXPECT_EQ(playState("p1"), "");
    EXPECT_TRUE(readyShown("p2"));
    EXPECT_EQ(playState("p2"), "ready");
    // Tiles naming no game, or none, keep their look.
    EXPECT_TRUE(readyShown("nothing"));
    EXPECT_FALSE(readyShown(""));
    EXPECT_EQ(game("p1").getString("new", ""), "0");
    // "main" has no tile, so showing the menu must leave its mark alone, while that of "p1" was
    // cleared to "0".
    EXPECT_EQ(game("main").getString("new", ""), "1");

    // "refresh" looks again but is not taken as handled.
    game("p1").setCompleted(true);
    EXPECT_FALSE(menu->processCommand("refresh", {}));
    EXPECT_TRUE(readyShown("p1"));
}

TEST_F(PuzzlesMenuTest, AnOpenPuzzleStartsAtOnce)
{
    menu->onShow();
    EXPECT_TRUE(menu->processCommand("play_episode", {"p1", "crossfade"}));
    // The transition given with the command is passed on, unlike in a start that follows a
    // question.
    EXPECT_THAT(application.lines, ElementsAre("play_episode p1 crossfade 1"));
    EXPECT_EQ(flow->getCurrentGameName(), "p1");
    EXPECT_TRUE(progress.boxes.empty());
}

// The parameter is the box's result: 1 starts the puzzle, 2 leaves everything as it was.
class ReplayAnswer : public PuzzlesMenuTest, public testing::WithParamInterface<int> { };

TEST_P(ReplayAnswer, ASolvedPuzzleAsksFirstAndOnlyYesStartsItAsItIs)
{
    game("p2").setCompleted(true);
    game("p2").save();
    menu->onShow();
    EXPECT_TRUE(menu->processCommand("play_episode", {"p2", "crossfade"}));
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes[0].message, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE");
    EXPECT_EQ(progress.boxes[0].tag, PuzzlesMenu::kReplayTag);
    EXPECT_EQ(progress.boxes[0].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(progress.boxes[0].button2, "MESSAGEBOX_NO");
    EXPECT_TRUE(application.lines.empty());
    answer(GetParam());
    if (GetParam() == 1)
        EXPECT_THAT(application.lines, ElementsAre("play_episode p2  1"));
    else
        EXPECT_TRUE(application.lines.empty());
    // Holds for both answers: a replay does not take the solved state away, which is what sets it
    // apart from a reset.
    EXPECT_TRUE(game("p2").isCompleted());
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplayAnswer, testing::Values(1, 2));

// The same two answers for the reset question; here yes also clears the solved state.
class ResetAnswer : public PuzzlesMenuTest, public testing::WithParamInterface<int> { };

TEST_P(ResetAnswer, AConfirmedResetStartsThePuzzleAnew)
{
    game("p1").setCompleted(true);
    menu->onShow();
    EXPECT_TRUE(menu->processCommand("reset", {"p1"}));
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes[0].message, "PUZ_MSG_RESET_CONFIRM");
    EXPECT_EQ(progress.boxes[0].tag, PuzzlesMenu::kResetTag);
    answer(GetParam());
    const bool yes = GetParam() == 1;
    EXPECT_EQ(game("p1").isCompleted(), !yes);
    if (yes)
        EXPECT_THAT(application.lines, ElementsAre("play_episode p1  1"));
    else
        EXPECT_TRUE(application.lines.empty());
    // Started without a second question.
    EXPECT_EQ(progress.boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, ResetAnswer, testing::Values(1, 2));

TEST_F(PuzzlesMenuTest, NamesOfNoGameDoNothing)
{
    menu->onShow();
    struct Case {
        std::string command;
        std::vector<std::string> params;
        bool handled;
    };
    // play_episode counts as handled even when there is nothing to start, while a reset without a
    // game is reported as not handled, like the unknown command "swap".
    const Case cases[] = {
        {"play_episode", {"nothing", "crossfade"}, true},
        {"play_episode", {}, true},
        {"reset", {"nothing"}, false},
        {"reset", {}, false},
        {"swap", {"p1"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu->processCommand(c.command, c.params), c.handled) << c.command;
    EXPECT_TRUE(application.lines.empty());
    EXPECT_TRUE(progress.boxes.empty());
    // No puzzle may be left waiting for an answer when no question was asked.
    EXPECT_EQ(menu->getPending(), "");
}

TEST_F(PuzzlesMenuTest, ShowResetTogglesTheResetAnimator)
{
    // Must exist before the command is sent, as it stands in for the animator that receives the
    // toggle.
    CommandLog reset("reset");
    menu->onShow();
    EXPECT_TRUE(menu->processCommand("show_reset", {}));
    EXPECT_THAT(reset.lines, ElementsAre("toggle"));
}

} // namespace
