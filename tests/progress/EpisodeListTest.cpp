/*
 * Drives the quest list and the main-game trees through commands and dialog answers, and checks
 * which box, layout or command comes out. The fixture loads a small world with completed and
 * locked episodes, and command logs registered under the empty name and "reset" catch what the
 * screens send on. A command that needs a decision shows a box; the test then stores a button
 * number for a dialog and hands that dialog to the screen's dialogClosed(), which acts on the
 * selection made earlier. Games, mana and logs outlive a single table row, so the loops reset the
 * state they compare.
 */
#include "ProgressFixture.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "progress/menus/QuestsMenu.h"
#include "progress/menus/TreeMainGame.h"
#include "progress/menus/VOTreeMainGame.h"
#include "screens/ScreenServices.h"

#include <gtest/gtest.h>

namespace {

using gameflow::PackageText;
using progresstest::ProgressTest;

// Records the commands sent to one handler name.
class CommandLog : public CommandHandler {
public:
    explicit CommandLog(std::string name) : m_name(std::move(name))
    {
        CommandHandlerRegistry::instance().registerHandler(m_name, this);
    }
    ~CommandLog() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        // The two lists grow together, so the same index in both describes one command.
        commands.push_back(command);
        parameters.push_back(params);
        // The log reports every command as handled. The screens still return false for
        // "play_episode", so their return value does not mirror this one.
        return true;
    }
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> parameters;

private:
    std::string m_name;
};

using Params = std::vector<std::string>;

// The main episodes form a chain of three in which the second is completed and the third locked.
// Beside it stand an open quest, a completed quest and a completed puzzle.
class EpisodeLists : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        PackageText quest("quest_1", "", "quest");
        PackageText done("quest_2", "", "quest");
        PackageText puzzle("puzzle_1", "", "puzzle");
        PackageText locked("main_game_3", "canopened=\"0\"");
        playWorld({PackageText("main_game_1", "next=\"main_game_2\""),
                   PackageText("main_game_2", "next=\"main_game_3\""), locked, quest, done, puzzle});
        // Completion is set on the loaded games, so it has to follow playWorld().
        game("quest_2").setCompleted(true);
        game("puzzle_1").setCompleted(true);
        game("main_game_2").setCompleted(true);
        // The skip price that the mana amounts in the later tests are chosen around: 30 is just
        // enough, 29 is one short.
        config().setULong(VOTreeMainGame::kPriceKey, 30);
    }

    // Answers the last box shown with the result.
    template <class Screen> void answer(Screen& screen, int result)
    {
        ASSERT_FALSE(progress.boxes.empty());
        progress.results[&answered] = result;
        screen.dialogClosed(&answered, progress.boxes.back().tag);
    }

    Dialog answered;
    CommandLog application{""};
    CommandLog reset{"reset"};
};

// One command and all it may cause. The tag tells the questions apart: 0 resets from the quest
// list, 1 resets from the tree, 2 replays a completed episode.
struct CommandCase {
    std::string command;
    Params params;
    // What processCommand() returns, which is independent of the effect: "play_episode" starts an
    // episode and still returns false.
    bool handled;
    std::string box; // message of the box shown, "" for none
    unsigned tag;
    Params played; // parameters of "play_episode", empty for none
};

TEST_F(EpisodeLists, QuestsMenuCommands)
{
    // A reset needs an episode here, and its second parameter replaces the default question. An
    // unfinished episode plays at once with "1" added as third parameter, a completed one asks
    // first in words that depend on its type, and an unknown name does nothing.
    const std::vector<CommandCase> cases = {
        {"show_reset", {}, true, "", 0, {}},
        {"reset", {}, false, "", 0, {}},
        {"reset", {"quest_1"}, true, "MESSAGEBOX_RESET_CONFIRM_QUEST", 0, {}},
        {"reset", {"quest_1", "MY_KEY"}, true, "MY_KEY", 0, {}},
        {"play_episode", {}, false, "", 0, {}},
        {"play_episode", {"quest_1", "fade"}, false, "", 0, {"quest_1", "fade", "1"}},
        {"play_episode", {"quest_2"}, false, "QUEST_GAME_CLICKED_COMPLETED_EPISODE", 2, {}},
        {"play_episode", {"puzzle_1"}, false, "PUZZLE_GAME_CLICKED_COMPLETED_EPISODE", 2, {}},
        {"play_episode", {"nowhere"}, false, "", 0, {}},
        {"refresh", {}, false, "", 0, {}},
        {"other", {"quest_1"}, false, "", 0, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command + " " + (c.params.empty() ? "" : c.params[0]));
        // A new menu for each row keeps an earlier selection from leaking into the check of
        // getSelected().
        QuestsMenu menu;
        progress.boxes.clear();
        application.parameters.clear();
        reset.commands.clear();
        EXPECT_EQ(menu.processCommand(c.command, c.params), c.handled);
        if (c.box.empty()) {
            EXPECT_TRUE(progress.boxes.empty());
        } else {
            ASSERT_EQ(progress.boxes.size(), 1u);
            EXPECT_EQ(progress.boxes[0].message, c.box);
            EXPECT_EQ(progress.boxes[0].tag, c.tag);
            EXPECT_EQ(progress.boxes[0].button1, "MESSAGEBOX_YES");
            EXPECT_EQ(progress.boxes[0].button2, "MESSAGEBOX_NO");
            EXPECT_EQ(menu.getSelected(), c.params[0]);
        }
        // The whole log is compared, so a second or unexpected command fails the row too.
        EXPECT_EQ(application.parameters, c.played.empty() ? std::vector<Params>{} : std::vector<Params>{c.played});
        EXPECT_EQ(reset.commands, c.command == "show_reset" ? Params{"toggle"} : Params{});
    }
}

TEST_F(EpisodeLists, TreeCommands)
{
    // "main_game" is no episode's own name. It resolves to this start game, as the row that plays
    // "main_game" and expects "main_game_1" shows.
    flow->setStartGameName("main_game_1");
    // Unlike the quest list, the tree accepts a reset without an episode as handled, though it
    // shows no box.
    const std::vector<CommandCase> cases = {
        {"show_reset", {}, true, "", 0, {}},
        {"reset", {}, true, "", 0, {}},
        {"reset", {"main_game_1"}, true, "MESSAGEBOX_RESET_CONFIRM", 1, {}},
        {"play_episode", {}, false, "", 0, {}},
        {"play_episode", {"main_game_1", "fade"}, false, "", 0, {"main_game_1", "fade", "1"}},
        {"play_episode", {"main_game", "fade"}, false, "", 0, {"main_game_1", "fade", "1"}},
        {"play_episode", {"main_game_2"}, false, "TREE_MAIN_GAME_CLICKED_COMPLETED_EPISODE", 2, {}},
        {"play_episode", {"nowhere"}, false, "", 0, {}},
        {"other", {"main_game_1"}, false, "", 0, {}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.command + " " + (c.params.empty() ? "" : c.params[0]));
        TreeMainGame tree;
        progress.boxes.clear();
        application.parameters.clear();
        reset.commands.clear();
        EXPECT_EQ(tree.processCommand(c.command, c.params), c.handled);
        if (c.box.empty()) {
            EXPECT_TRUE(progress.boxes.empty());
        } else {
            ASSERT_EQ(progress.boxes.size(), 1u);
            EXPECT_EQ(progress.boxes[0].message, c.box);
            EXPECT_EQ(progress.boxes[0].tag, c.tag);
            EXPECT_EQ(tree.getSelected(), c.params[0]);
        }
        EXPECT_EQ(application.parameters, c.played.empty() ? std::vector<Params>{} : std::vector<Params>{c.played});
        EXPECT_EQ(reset.commands, c.command == "show_reset" ? Params{"toggle"} : Params{});
    }
    // The plain tree screen does nothing with a locked episode.
    TreeMainGame tree;
    application.parameters.clear();
    // "main_game_3" was loaded with canopened="0", so nothing is played.
    tree.processCommand("play_episode", {"main_game_3"});
    EXPECT_TRUE(application.parameters.empty());
}

TEST_F(EpisodeLists, CompletedQuestReplaysOnlyOnYesAndKeepsItsProgress)
{
    QuestsMenu menu;
    // The opened element is the witness: it survives a replay, while a reset would close it.
    game("quest_2").openElement("Steam", 0, false);
    menu.processCommand("play_episode", {"quest_2"});
    // The same box is answered twice. A no leaves the selection in place, so the yes that follows
    // still knows which quest to play. The empty second parameter is there because the command
    // named no transition.
    answer(menu, 3);
    EXPECT_TRUE(application.parameters.empty());
    answer(menu, 1);
    EXPECT_EQ(application.parameters, (std::vector<Params>{{"quest_2", "", "1"}}));
    EXPECT_TRUE(game("quest_2").isElementOpened("Steam"));
}

TEST_F(EpisodeLists, QuestResetConfirmedResetsAndPlays)
{
    QuestsMenu menu;
    game("quest_2").openElement("Steam", 0, false);
    menu.processCommand("reset", {"quest_2"});
    // The answer is the same yes as for a replay. The tag of the reset box makes the difference,
    // so the progress is cleared before the quest starts.
    answer(menu, 1);
    EXPECT_FALSE(game("quest_2").isElementOpened("Steam"));
    EXPECT_EQ(application.parameters, (std::vector<Params>{{"quest_2", "", "1"}}));
}

TEST_F(EpisodeLists, TreeResetOfMainGameResetsEveryMainEpisode)
{
    TreeMainGame tree;
    game("main_game_2").openElement("Steam", 0, false);
    game("quest_1").openElement("Steam", 0, false);
    // Given "main_game", a confirmed reset covers the whole chain: the second episode loses its
    // element and its completion, and the game moves to the first episode and plays it. The open
    // quest keeps its element.
    tree.processCommand("reset", {"main_game"});
    answer(tree, 1);
    EXPECT_FALSE(game("main_game_2").isElementOpened("Steam"));
    EXPECT_FALSE(game("main_game_2").isCompleted());
    EXPECT_TRUE(game("quest_1").isElementOpened("Steam")) << "quests are not main episodes";
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_1");
    EXPECT_EQ(application.parameters, (std::vector<Params>{{"main_game_1", "", "1"}}));
}

TEST_F(EpisodeLists, EmptyCatalogueOpensALockedEpisodeAtOnce)
{
    // No artifacts are set up in this test, so nothing is missing and the locked episode opens
    // without a question. The unlock is written to the save file as well as set in memory.
    VOTreeMainGame tree;
    ASSERT_FALSE(game("main_game_3").canBeOpened());
    tree.processCommand("play_episode", {"main_game_3"});
    EXPECT_TRUE(progress.boxes.empty());
    EXPECT_TRUE(game("main_game_3").canBeOpened());
    EXPECT_EQ(application.parameters, (std::vector<Params>{{"main_game_3", "", "1"}}));
    EXPECT_TRUE(device->fileExists("docs/main_game_3_save.xml")) << "the unlock is saved";
}

// A row gives the skip setting, the mana held and whether in-app purchase is available, then the
// expected outcome. The box is the one shown after the artifacts box, empty for none.
struct SkipCase {
    std::string setting;
    std::uint64_t mana;
    bool inApp;
    bool plays;
    std::uint64_t manaAfter;
    std::string box;
};

TEST_F(EpisodeLists, SkippingMissingArtifacts)
{
    // Under "mana" the price of 30 is taken from the stock, so 45 leaves 15, while 29 is refused
    // and stays whole. Under "free" the stock is not touched, even when it would cover the price.
    const std::vector<SkipCase> cases = {
        {"mana", 30, false, true, 0, ""},
        {"mana", 45, false, true, 15, ""},
        {"mana", 29, true, false, 29, "ENOUGH_MANA"},
        {"mana", 29, false, false, 29, "SHOP_NO_MANA"},
        {"free", 0, false, true, 0, ""},
        {"free", 30, false, true, 30, ""},
    };
    progress.artifacts = 2;
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.setting + " " + std::to_string(c.mana));
        // An earlier row may have unlocked the episode, which would then play without showing the
        // artifacts box.
        game("main_game_3").setCanOpened(false);
        device->bundle[VOTreeMainGame::kSkipSetting] = c.setting;
        services.goods["mana"] = testsupport::FakeCommodity(c.mana);
        progress.inApp = c.inApp;
        progress.boxes.clear();
        progress.artifactBoxes.clear();
        application.parameters.clear();
        VOTreeMainGame tree;

        tree.processCommand("play_episode", {"main_game_3"});
        ASSERT_EQ(progress.artifactBoxes.size(), 1u);
        EXPECT_EQ(progress.artifactBoxes[0].skipFree, c.setting == "free");
        EXPECT_FALSE(progress.artifactBoxes[0].canBeOpened);
        EXPECT_EQ(flow->getCurrentGameName(), "main_game_3");
        EXPECT_TRUE(application.parameters.empty());
        Dialog* box = &progress.shownDialogs.back();
        EXPECT_EQ(box->getDialogId(), VOTreeMainGame::kArtifactsId);
        // Result 3 is the skip button of the artifacts box.
        progress.results[box] = 3;
        tree.dialogClosed(box, 0);

        EXPECT_EQ(services.goods["mana"].getAmount(), c.manaAfter);
        EXPECT_EQ(game("main_game_3").canBeOpened(), c.plays);
        EXPECT_EQ(application.parameters.size(), c.plays ? 1u : 0u);
        if (c.box.empty()) {
            EXPECT_EQ(progress.boxes.size(), 1u) << "only the artifacts box";
            continue;
        }
        // The artifacts box is counted in this list too, so the refusal is the second entry.
        ASSERT_EQ(progress.boxes.size(), 2u);
        EXPECT_EQ(progress.boxes[1].message, c.box);
        if (c.inApp) {
            EXPECT_EQ(progress.boxes[1].dialogId, TreeMainGame::kNoManaId);
            Dialog* noMana = &progress.shownDialogs.back();
            progress.results[noMana] = 1;
            tree.dialogClosed(noMana, 0);
            // The layouts are not cleared between rows. The count of one holds because a single
            // row takes this branch; another in-app row would need a clear at the top of the loop.
            ASSERT_EQ(progress.layouts.size(), 1u);
            EXPECT_EQ(progress.layouts.back().first, "ShopMoney");
        } else {
            EXPECT_EQ(progress.boxes[1].button1, "MESSAGEBOX_CANCEL");
            EXPECT_EQ(progress.boxes[1].button2, "");
        }
    }
}

TEST_F(EpisodeLists, UnlimitedManaSkipsWithoutGoingBelowZero)
{
    progress.artifacts = 1;
    config().setString(cfg::kManaUnlimitedPurchased, "1");
    // Ten is below the price of 30. With the unlimited purchase the skip still succeeds and the
    // amount stays at 10, where a plain subtraction would fall below zero.
    services.goods["mana"] = testsupport::FakeCommodity(10);
    VOTreeMainGame tree;
    tree.processCommand("play_episode", {"main_game_3"});
    Dialog* box = &progress.shownDialogs.back();
    progress.results[box] = 3;
    tree.dialogClosed(box, 0);
    EXPECT_TRUE(game("main_game_3").canBeOpened());
    EXPECT_EQ(services.goods["mana"].getAmount(), 10u);
}

TEST_F(EpisodeLists, ArtifactsBoxAnswers)
{
    progress.artifacts = 1;
    VOTreeMainGame tree;
    tree.processCommand("play_episode", {"main_game_3"});
    Dialog* box = &progress.shownDialogs.back();
    // One box is answered three times in a row: 1 opens the artifacts menu, 2 plays the episode
    // although it is locked, and 4 does nothing, so the log still holds one entry at the end.
    progress.results[box] = 1;
    tree.dialogClosed(box, 0);
    ASSERT_EQ(progress.layouts.size(), 1u);
    EXPECT_EQ(progress.layouts.back().first, "ArtifactsMenu");
    progress.results[box] = 2;
    tree.dialogClosed(box, 0);
    EXPECT_EQ(application.parameters, (std::vector<Params>{{"main_game_3", "", "1"}}));
    progress.results[box] = 4;
    tree.dialogClosed(box, 0);
    EXPECT_EQ(application.parameters.size(), 1u);
}

class WillAppear : public EventListener {
public:
    bool processEvent(Event* event) override
    {
        if (const auto* text = event->paramAs<std::string>())
            names.push_back(*text);
        // Returning false leaves the event unconsumed, so listening here does not keep it from
        // others.
        return false;
    }
    std::vector<std::string> names;
};

TEST_F(EpisodeLists, ShowAMessageIsTakenOnce)
{
    WillAppear heard;
    heard.listen(TreeMainGame::kWillAppearEvent);
    VOTreeMainGame tree;
    tree.onShow();
    EXPECT_TRUE(progress.artifactBoxes.empty());
    screenServices().messageQueue().addMessage(VOTreeMainGame::kShowMessage, "1");
    tree.onShow();
    EXPECT_EQ(progress.artifactBoxes.size(), 1u);
    tree.onShow();
    EXPECT_EQ(progress.artifactBoxes.size(), 1u) << "the message was consumed";
    // The event names the selection as it was when the screen appeared.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"", "", "main_game_1"}));
}

} // namespace
