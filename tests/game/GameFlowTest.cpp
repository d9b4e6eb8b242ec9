// GameFlow: loading the games, switching, resetting along chains, starting a game and
// running its flow actions, and the light charge of a combination.

#include "GameFlowFixture.h"

#include "core/app/CommandBinding.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "game/ConditionTypes.h"
#include "game/LightEconomy.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using gameflow::GameFlowTest;
using gameflow::makeCommand;
using gameflow::PackageText;
using gameplay::EventRecorder;
using testing::ElementsAre;

// a -> b -> c is the main chain; q is a quest and p a puzzle.
std::vector<PackageText> chainWorld()
{
    // b, c and q start locked. No package has reset="next", so resets stay within one game unless
    // a test writes its own world.
    return {
        {"a", R"(next="b" unlocked="1")"},  {"b", R"(next="c")"}, {"c", ""},
        {"p", R"(unlocked="1")", "puzzle"}, {"q", "", "quest"},
    };
}

// The unnamed namespace keeps this helper private to its source file, so the same name can be used
// in the other tests.
ReactionSource pair(const std::string& a, const std::string& b)
{
    ReactionSource sources;
    sources.add(a);
    sources.add(b);
    return sources;
}

// ---- loading

TEST_F(GameFlowTest, LoadCreatesEveryGameWithoutACurrentOne)
{
    // Loading alone must not start anything. With no current game the pointer is null and the name
    // is empty, and lookups of an empty or unknown name return null without a failure.
    GameFlow& gameFlow = loadWorld(chainWorld());

    std::vector<std::string> names;
    for (const auto& [name, game] : gameFlow.getGames())
        names.push_back(name);
    EXPECT_THAT(names, ElementsAre("a", "b", "c", "p", "q"));
    EXPECT_EQ(game("q").getGameType(), "quest");
    EXPECT_EQ(gameFlow.getCurrentGame(), nullptr);
    EXPECT_EQ(gameFlow.getCurrentGameName(), "");
    EXPECT_EQ(gameFlow.getGame(""), nullptr);
    EXPECT_EQ(gameFlow.getGame("nope"), nullptr);
    EXPECT_EQ(gameFlow.unlockedGameNames(), (std::set<std::string>{"a", "p"}));
    EXPECT_EQ(gameFlow.getGamePackages().getMainGameName(), "a");
    // Set-up once: the unlock helper, the refill timer, the record of opened elements.
    EXPECT_EQ(services.unlockWidgetsMade, 1);
    EXPECT_TRUE(scheduler.contains(&gameFlow.getPentagram()));
    EXPECT_TRUE(device->files().contains("docs/opened_elements_save.xml"));
    // The four Start elements are shared by the games and recorded once each.
    EXPECT_THAT(gameFlow.getOpenedElementNames(), testing::SizeIs(4));
    EXPECT_DOUBLE_EQ(gameFlow.getShownPowerPercent(), 80.0);
}

// Without its game file the player keeps the main game (no game at all showed it locked).
TEST_F(GameFlowTest, MissingGameFileKeepsTheMainGame)
{
    // The world is deliberately not written, so the flow is made by hand instead of through
    // loadWorld, and the missing file is reached during load.
    flow = std::make_unique<GameFlow>();
    testing::internal::CaptureStdout();
    flow->load();
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(flow->getGames().size(), 2u);
    EXPECT_TRUE(flow->getGames().contains("main_game_1"));
    EXPECT_TRUE(flow->getGames().contains("main_game_2"));
    EXPECT_TRUE(flow->getGame("main_game_1")->isUnlocked());
    EXPECT_THAT(log, testing::HasSubstr("data/vimble_yorn.xml cannot be read; only the main game can be played"));
    // There is no game "a" here, so the switch changes nothing. Updating and combining without a
    // current game must then do no work, and the combination costs 0.
    flow->switchToGame("a");
    flow->update(ZTime::fromSeconds(1));
    EXPECT_EQ(flow->performReaction(pair("Fire", "Water"), ReactionResult()), 0u);
}

// Adds nothing to Game; its type is what the test recognizes it by.
class RegisteredTestGame : public Game { };

TEST_F(GameFlowTest, GameClassComesFromTheFactoryByGameType)
{
    // Must come before loading, because the game objects are created there and their class is
    // looked up by game type. A type that is not registered still yields a game, and that game
    // keeps the type text it was given.
    FactoryRegistry::instance().registerType<RegisteredTestGame>("flowtest_game");
    loadWorld({{"a", R"(unlocked="1")"}, {"x", "", "flowtest_game"}, {"y", "", "unregistered_kind"}});

    EXPECT_NE(dynamic_cast<RegisteredTestGame*>(&game("x")), nullptr);
    EXPECT_EQ(dynamic_cast<RegisteredTestGame*>(&game("y")), nullptr);
    EXPECT_EQ(game("y").getGameType(), "unregistered_kind");
}

// A combination's save is made once for a burst, shortly after it; losing the focus or the
// game flow going away writes it at once.
TEST_F(GameFlowTest, ACombinationsSaveIsWrittenWhenDueOnFocusLossAndAtTheEnd)
{
    // With the economy off the combination costs no light, so Steam is opened in full on each
    // pass.
    LightEconomyOverride unlimited(false);
    enum class Then { Wait, LoseFocus, GoAway };
    for (const Then then : {Then::Wait, Then::LoseFocus, Then::GoAway}) {
        SCOPED_TRACE(static_cast<int>(then));
        GameFlow& gameFlow = loadWorld(chainWorld());
        gameFlow.switchToGame("a");
        // Copied as a string because the last case destroys the game before the path is used
        // again.
        const std::string path = game("a").getSavePath();
        // Counts writes to this one path, since the flow writes other files too.
        auto saves = [&] { return std::count(device->laterWrites.begin(), device->laterWrites.end(), path); };
        // Loading and switching may have written already; from here on the list shows what the
        // combination causes.
        device->laterWrites.clear();
        gameFlow.performReaction(pair("Fire", "Water"), game("a").findReactionResult(pair("Fire", "Water")));
        EXPECT_EQ(saves(), 0);
        // Half of the delay has passed, so nothing is written yet. In the Wait case the second
        // half makes the delay complete, and in the other two cases the write has to happen
        // without any more time.
        gameFlow.update(ZTime::fromSeconds(Game::kSaveDelaySeconds / 2));
        EXPECT_EQ(saves(), 0);
        if (then == Then::Wait)
            gameFlow.update(ZTime::fromSeconds(Game::kSaveDelaySeconds / 2));
        else if (then == Then::LoseFocus)
            dispatchNamedEvent(kEventApplicationClose, nullptr);
        else
            flow.reset();
        // Exactly one write: leaving early must neither lose the save nor add a second one.
        ASSERT_EQ(saves(), 1);
        std::string text;
        ASSERT_TRUE(device->readFile(path, text));
        EXPECT_NE(text.find("name=\"Steam\""), std::string::npos);
    }
}

// Playing a locked game is possible through switchToGame, and after a reload its saved progress is
// what makes it unlocked. c has no progress and stays locked, which shows that unlocking does not
// spread along the chain.
TEST_F(GameFlowTest, GameWithProgressInItsSaveCountsAsUnlocked)
{
    LightEconomyOverride unlimited(false);
    GameFlow& gameFlow = loadWorld(chainWorld());
    ASSERT_FALSE(gameFlow.isGameUnlocked("b"));
    gameFlow.switchToGame("b");
    // As the save converters leave every game at start-up.
    game("b").setSaveVersion(2);
    gameFlow.performReaction(pair("Fire", "Water"), game("b").findReactionResult(pair("Fire", "Water")));
    ASSERT_TRUE(game("b").isElementOpened("Steam"));

    // No update has run since the combination, so the save delay has not passed; the result must
    // nevertheless be in the save that is read back.
    gameFlow.reload();
    EXPECT_TRUE(gameFlow.isGameUnlocked("b"));
    EXPECT_FALSE(gameFlow.isGameUnlocked("c"));
    EXPECT_EQ(services.purges, 1);
    // A reload repeats the loading but not the one-time set-up, and it leaves no game current.
    EXPECT_EQ(services.unlockWidgetsMade, 1);
    EXPECT_EQ(gameFlow.getCurrentGameName(), "");
}

TEST_F(GameFlowTest, UnlockCommandsRunAtLoadAgainstTheirOwnGame)
{
    // The conditions name classes such as "initial" and "check_elements", so these have to be
    // registered before the episodes are loaded.
    registerConditionTypes();
    std::vector<PackageText> world = {
        {"a", R"(unlocked="1")"}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""},
    };
    // The first condition has its unlock behind a set_status, to show that the unlock runs and the
    // other command is passed over. The second one waits for Stone, which a does not have, so c
    // must stay locked.
    world[0].actions =
        R"(<Condition class="initial" id="1" cmd="set_status" param="S"><Action cmd="unlock" param="b"/></Condition>
                          <Condition class="check_elements" id="2" elements="Stone" cmd="unlock" param="c"/>)";
    // e has Stone from the start, so its own condition is met and d opens, although e is locked
    // and not current. Checking against a instead would leave d locked.
    world[4].start = {"Air", "Stone"};
    world[4].actions = R"(<Condition class="check_elements" id="1" elements="Stone" cmd="unlock" param="d"/>)";
    GameFlow& gameFlow = loadWorld(world);

    EXPECT_EQ(gameFlow.unlockedGameNames(), (std::set<std::string>{"a", "b", "d"}));
    // Only the unlock commands ran, and the current game is as before.
    EXPECT_EQ(game("a").getString("game_status", "none"), "none");
    EXPECT_EQ(gameFlow.getCurrentGameName(), "");
}

// ---- switching

TEST_F(GameFlowTest, SwitchMakesTheGameCurrentAndRemembersTheMainEpisode)
{
    GameFlow& gameFlow = loadWorld(chainWorld());

    // The switch itself does not ask whether the game is unlocked. The episode's name is stored on
    // the main game a and not on b, which is where getStartGameName finds it.
    gameFlow.switchToGame("b");
    EXPECT_EQ(gameFlow.getCurrentGame(), &game("b"));
    EXPECT_TRUE(gameFlow.isMainGameCurrent());
    EXPECT_EQ(game("a").getString(GameFlow::kEpisodeNameProperty, ""), "b");
    EXPECT_EQ(gameFlow.getStartGameName(), "b");
    EXPECT_EQ(gameFlow.getPendingLayout(), std::make_pair(std::string("Groups"), std::string()));

    // A quest becomes current but does not replace the remembered episode, so the main-game entry
    // still leads to b.
    gameFlow.switchToGame("q");
    EXPECT_EQ(gameFlow.getCurrentGameName(), "q");
    EXPECT_FALSE(gameFlow.isMainGameCurrent());
    EXPECT_EQ(game("a").getString(GameFlow::kEpisodeNameProperty, ""), "b");

    // A name without a game leaves everything as it was.
    gameFlow.switchToGame("nope");
    EXPECT_EQ(gameFlow.getCurrentGameName(), "q");
}

TEST_F(GameFlowTest, SwitchToTheCurrentGameOnlyRunsItsDueActions)
{
    std::vector<PackageText> world = chainWorld();
    // A condition for the fake list: it holds when the test sets passes, and its command
    // show_blitz completes as soon as it runs.
    world[0].actions = R"(<Condition id="1" cmd="show_blitz"/>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.switchToGame("a");
    // Opened in memory only: a reload from the save would drop it.
    game("a").openElement("Mud", 0, false);
    // Set after the first switch, so that the second switch is the one that finds the action due.
    condition("a", "1").passes = true;

    gameFlow.switchToGame("a");
    EXPECT_TRUE(game("a").isElementOpened("Mud"));
    EXPECT_THAT(completedFlags("a", "1"), ElementsAre(true));
}

// ---- reset along chains

TEST_F(GameFlowTest, ResetFollowsResetNextLinks)
{
    // The attribute on a game decides whether the reset goes on to the next one. a leads to b and
    // b leads to c, but c has no reset="next", so d keeps its Mud.
    loadWorld({
        {"a", R"(next="b" reset="next" unlocked="1")"},
        {"b", R"(next="c" reset="next")"},
        {"c", R"(next="d")"},
        {"d", ""},
    });
    for (const char* name : {"a", "b", "c", "d"})
        game(name).openElement("Mud", 0, false);
    // Counts the games that were reset: 3 for the chain from a, then one more for c alone. An
    // empty or unknown name adds none.
    EventRecorder events({"event_game_reset"});

    flow->resetGame("a");
    EXPECT_EQ(events.count("event_game_reset"), 3u);
    for (const char* name : {"a", "b", "c"})
        EXPECT_FALSE(game(name).isElementOpened("Mud")) << name;
    EXPECT_TRUE(game("d").isElementOpened("Mud"));

    // Without reset=next only the game itself.
    flow->resetGame("c");
    EXPECT_EQ(events.count("event_game_reset"), 4u);
    EXPECT_TRUE(game("d").isElementOpened("Mud"));
    flow->resetGame("");
    flow->resetGame("nope");
    EXPECT_EQ(events.count("event_game_reset"), 4u);
}

// Starting at b the links lead to c, to a and back to b. Each of the three games is reset once,
// and the return to the starting game ends the walk with a log line instead of an endless loop.
TEST_F(GameFlowTest, CircularResetChainEnds)
{
    loadWorld({
        {"a", R"(next="b" reset="next" unlocked="1")"},
        {"b", R"(next="c" reset="next")"},
        {"c", R"(next="a" reset="next")"},
    });
    EventRecorder events({"event_game_reset"});
    testing::internal::CaptureStdout();
    flow->resetGame("b");
    const std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(events.count("event_game_reset"), 3u);
    EXPECT_THAT(log, testing::HasSubstr("comes back to \"b\""));
}

// ---- starting a game

TEST_F(GameFlowTest, ActionsThatCompleteAtOnceRunInOneStart)
{
    std::vector<PackageText> world = chainWorld();
    // A condition's own command comes first in its list and its Action children follow, so "1" has
    // four commands and "2" has two. The first list consists of commands that complete at once,
    // while the second begins with one that waits for a screen.
    world[0].actions = R"(<Condition id="1" cmd="teaser_shown"><Action cmd="show_blitz"/>
                            <Action cmd="unlock" param="b"/><Action cmd="set_status" param="S"/></Condition>
                          <Condition id="2" cmd="show_teaser" param="intro.xml"><Action cmd="show_blitz"/></Condition>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.switchToGame("a");
    // Set after the switch, so the commands are still waiting when startCurrentGame is called.
    condition("a", "1").passes = true;
    condition("a", "2").passes = true;
    EventRecorder events({"event_teaser_shown"});

    // One call has to work through the four commands of "1" and go on to "2", without needing a
    // frame for each command.
    gameFlow.startCurrentGame();
    EXPECT_THAT(completedFlags("a", "1"), ElementsAre(true, true, true, true));
    EXPECT_TRUE(gameFlow.isGameUnlocked("b"));
    EXPECT_EQ(game("a").getString("game_status", ""), "S");
    EXPECT_EQ(events.count("event_teaser_shown"), 1u);
    // The teaser waits for its screen and holds back what follows.
    EXPECT_EQ(gameFlow.getPendingLayout(), std::make_pair(std::string("Teaser"), std::string("intro.xml")));
    EXPECT_THAT(completedFlags("a", "2"), ElementsAre(false, false));

    // Stands for the teaser screen reporting that it is done. It marks the waiting command, but
    // the one behind it runs on the next update.
    gameFlow.completePendingCommand();
    EXPECT_THAT(completedFlags("a", "2"), ElementsAre(true, false));
    // No time needs to pass; the call itself is what moves the list forward.
    gameFlow.update(ZTime::zero);
    EXPECT_THAT(completedFlags("a", "2"), ElementsAre(true, true));
    EXPECT_EQ(gameFlow.getPendingLayout().first, "Groups");
}

TEST_F(GameFlowTest, FinishKeepsTheMainMenuPendingUntilItWasShown)
{
    std::vector<PackageText> world = chainWorld();
    // A layout different from the default shows later that the pending screen goes back to the
    // episode's own one.
    world[1].layout = "Field";
    world[1].actions = R"(<Condition id="1" cmd="finish"><Action cmd="show_blitz"/></Condition>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.switchToGame("b");
    EXPECT_EQ(gameFlow.getPendingLayout().first, "Field");
    condition("b", "1").passes = true;

    // Several frames may pass before the menu appears. In each of them finish must stay
    // uncompleted and keep MainMenu pending, and the show_blitz behind it must not run early.
    for (int frame = 0; frame < 3; ++frame) {
        gameFlow.update(ZTime::fromMilliseconds(16));
        EXPECT_EQ(gameFlow.getPendingLayout(), std::make_pair(std::string("MainMenu"), std::string()));
        EXPECT_THAT(completedFlags("b", "1"), ElementsAre(false, false));
    }
    // With finish completed, the next update runs show_blitz as well and the pending layout
    // returns to the episode's "Field".
    gameFlow.completePendingCommand();
    gameFlow.update(ZTime::fromMilliseconds(16));
    EXPECT_THAT(completedFlags("b", "1"), ElementsAre(true, true));
    EXPECT_EQ(gameFlow.getPendingLayout().first, "Field");
}

TEST_F(GameFlowTest, ActionsSwitchingBackAndForthEnd)
{
    std::vector<PackageText> world = chainWorld();
    // The action sends a to itself, so the switch leads to the same action again. The flow has to
    // give up with a log line; without a limit startCurrentGame would not return.
    world[0].actions = R"(<Condition id="1" class="initial" cmd="next_episode" param="a"/>)";
    GameFlow& gameFlow = loadWorld(world);
    gameFlow.switchToGame("a");
    condition("a", "1").passes = true;

    testing::internal::CaptureStdout();
    gameFlow.startCurrentGame();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, testing::HasSubstr("keep switching games"));
    EXPECT_EQ(gameFlow.getCurrentGameName(), "a");
}

// ---- flow actions

struct ActionCase {
    // Also used as the test's name suffix, so it may hold just letters, digits and underscores.
    const char* label;
    const char* command;
    std::vector<std::string> params;
    // What runFlowAction returns. It is independent of completed: finish returns true while it
    // still waits for its screen, and a teaser returns false although it has set its layout.
    bool result;
    bool completed;
    // "Groups" is the layout of game a itself, so it stands for an action that asked for no
    // screen.
    const char* pendingLayout;
    const char* pendingParam;
};

class FlowActionTest : public GameFlowTest, public testing::WithParamInterface<ActionCase> { };

// Runs one command directly, outside any condition list, so the completed flag shows what the
// action did by itself before a screen or an update could finish it.
TEST_P(FlowActionTest, ResultCompletionAndPendingScreen)
{
    const ActionCase& c = GetParam();
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("a");
    CommandBinding command = makeCommand(c.command, c.params);

    EXPECT_EQ(gameFlow.runFlowAction(&command), c.result);
    EXPECT_EQ(command.completed, c.completed);
    EXPECT_EQ(gameFlow.getPendingLayout(), std::make_pair(std::string(c.pendingLayout), std::string(c.pendingParam)));
}

// Missing parameters are treated differently by the actions: unlock, next_episode and show_layout
// stay uncompleted, while set_status and promo_dialog complete with nothing done. An uncompleted
// command holds back those behind it. next_episode to the locked b completes too, so a list does
// not get stuck on a locked game.
INSTANTIATE_TEST_SUITE_P(
    Actions, FlowActionTest,
    testing::Values(ActionCase{"finish", "finish", {}, true, false, "MainMenu", ""},
                    ActionCase{"teaser", "show_teaser", {"t.xml"}, false, false, "Teaser", "t.xml"},
                    ActionCase{"teaser_without_name", "show_teaser", {}, false, false, "Groups", ""},
                    ActionCase{"teaser_shown", "teaser_shown", {}, true, true, "Groups", ""},
                    ActionCase{"open_element", "open_element", {"Mud"}, true, false, "ReactionResult", ""},
                    ActionCase{"open_nothing", "open_element", {}, true, false, "Groups", ""},
                    ActionCase{"blitz", "show_blitz", {}, true, true, "Groups", ""},
                    ActionCase{"next_without_name", "next_episode", {}, false, false, "Groups", ""},
                    ActionCase{"next_locked", "next_episode", {"b"}, true, true, "Groups", ""},
                    ActionCase{"unlock", "unlock", {"b"}, true, true, "Groups", ""},
                    ActionCase{"unlock_without_name", "unlock", {}, false, false, "Groups", ""},
                    ActionCase{"inherit", "inherit_progress", {"a,b"}, true, true, "Groups", ""},
                    ActionCase{"inherit_one_name", "inherit_progress", {"a"}, true, true, "Groups", ""},
                    ActionCase{"inherit_nothing", "inherit_progress", {}, false, false, "Groups", ""},
                    ActionCase{"background", "set_reaction_background", {"bg.png"}, true, true, "Groups", ""},
                    ActionCase{"background_nothing", "set_reaction_background", {}, false, false, "Groups", ""},
                    ActionCase{"complete", "complete", {}, true, true, "Groups", ""},
                    ActionCase{"failed", "failed", {}, true, true, "Groups", ""},
                    ActionCase{"layout", "show_layout", {"Shop"}, true, false, "Shop", ""},
                    ActionCase{"layout_nothing", "show_layout", {}, false, false, "Groups", ""},
                    ActionCase{"daily_bonus", "enable_daily_bonus", {}, true, true, "Groups", ""},
                    ActionCase{"status_nothing", "set_status", {}, true, true, "Groups", ""},
                    ActionCase{"promo", "promo_dialog", {}, true, true, "Groups", ""},
                    ActionCase{"open_list_nothing", "add_element_to_open_list", {}, true, true, "Groups", ""},
                    ActionCase{"unknown", "dance", {"x"}, false, false, "Groups", ""}),
    [](const testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.label); });

TEST_F(GameFlowTest, NullActionIsNotHandled)
{
    loadWorld(chainWorld());
    EXPECT_FALSE(flow->runFlowAction(nullptr));
}

TEST_F(GameFlowTest, OpenElementOpensAndLeavesTheResultForItsScreen)
{
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("a");
    // The flow remembers this object, and completePendingCommand sets its completed flag later, so
    // it has to outlive the call.
    CommandBinding command = makeCommand("open_element", {"Mud"});
    gameFlow.runFlowAction(&command);

    EXPECT_TRUE(game("a").isElementOpened("Mud"));
    // The result screen gets its data through the message queue: the game's name and the opened
    // elements, with "new" true because Mud was not open before.
    const Json expected(R"({"game":"a","results":[{"name":"Mud","new":true}]})");
    EXPECT_EQ(application->getMessageQueue().takeMessage("REACTION_RESULT"), expected.toString());
    gameFlow.completePendingCommand();
    EXPECT_TRUE(command.completed);
}

TEST_F(GameFlowTest, NextEpisodeResetsAndSwitchesToAnUnlockedGame)
{
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("a");
    EventRecorder events({"event_game_reset"});

    // Locked: completed, nothing else.
    CommandBinding locked = makeCommand("next_episode", {"b"});
    gameFlow.runFlowAction(&locked);
    EXPECT_EQ(gameFlow.getCurrentGameName(), "a");

    // Unlocked and not completed: reloaded from its save.
    gameFlow.unlockGame("b");
    CommandBinding next = makeCommand("next_episode", {"b"});
    EXPECT_TRUE(gameFlow.runFlowAction(&next));
    EXPECT_EQ(gameFlow.getCurrentGameName(), "b");
    // b was still in progress, so the switch must not cost the player what was reached there.
    EXPECT_EQ(events.count("event_game_reset"), 0u);

    // Completed: started over.
    game("a").openElement("Mud", 0, false);
    // Mud and the completed mark are what the reset has to take away.
    game("a").setCompleted(true);
    CommandBinding back = makeCommand("next_episode", {"a"});
    gameFlow.runFlowAction(&back);
    EXPECT_EQ(gameFlow.getCurrentGameName(), "a");
    EXPECT_EQ(events.count("event_game_reset"), 1u);
    EXPECT_FALSE(game("a").isCompleted());
    EXPECT_FALSE(game("a").isElementOpened("Mud"));
}

TEST_F(GameFlowTest, UnlockSendsItsNoticeOnce)
{
    std::vector<PackageText> world = chainWorld();
    // The three properties fill the notice: its message, the game's name and the icon. In a world
    // without the message property no notification is sent.
    world[1].properties = R"(<Property key="unlockNotificationMsg">UNLOCK_B</Property>
                             <Property key="gameName">GAME_B</Property>
                             <Property key="unlockNotificationIcon">b.png</Property>)";
    GameFlow& gameFlow = loadWorld(world);
    EventRecorder events({"e_game_unlocked"});
    CommandBinding unlock = makeCommand("unlock", {"b"});
    gameFlow.runFlowAction(&unlock);

    EXPECT_TRUE(gameFlow.isGameUnlocked("b"));
    EXPECT_THAT(services.notifications,
                ElementsAre(testsupport::FakeGameFlowServices::Notification{"UNLOCK_B", "GAME_B", "b.png"}));
    EXPECT_EQ(events.count("e_game_unlocked"), 1u);
    // The game itself remembers that its notice went out, which is what keeps the second unlock
    // below quiet.
    EXPECT_EQ(game("b").getString("sendUnlockNotification", ""), "1");

    // Locked again (as a converter may leave it): unlocked without a second notice.
    game("b").setUnlocked(false);
    // Returns the game it unlocked, even when no notice was sent, and null for an unknown name.
    EXPECT_EQ(gameFlow.sendUnlockNotification("b", false), &game("b"));
    EXPECT_TRUE(gameFlow.isGameUnlocked("b"));
    EXPECT_EQ(services.notifications.size(), 1u);
    EXPECT_EQ(gameFlow.sendUnlockNotification("nope", false), nullptr);
}

TEST_F(GameFlowTest, InheritProgressTakesOverTheOpenedElements)
{
    GameFlow& gameFlow = loadWorld(chainWorld());
    game("a").openElement("Mud", 0, false);
    // Both names are in one parameter, separated by a comma: progress goes from the first game to
    // the second.
    CommandBinding command = makeCommand("inherit_progress", {"a,b"});
    gameFlow.runFlowAction(&command);

    EXPECT_TRUE(game("b").isElementOpened("Mud"));
    // Mud counts as an initial element of b, like those from its Start list, although it was found
    // in a.
    EXPECT_EQ(game("b").findElement("Mud")->getInitial(), 1);
    // b is not current and no update runs, so the action has to write its save itself.
    EXPECT_TRUE(device->files().contains("docs/b_save.xml"));
}

TEST_F(GameFlowTest, CompleteRewardsAndReports)
{
    // Replaces the configured reward with a number that is easy to follow: 100 mana from SetUp +
    // 25 = 125.
    config().setULong(cfg::kInitgameParamsNewEpisodeReward, 25);
    GameFlow& gameFlow = loadWorld(chainWorld());
    EventRecorder events({"event_game_complete"});

    gameFlow.switchToGame("a");
    CommandBinding complete = makeCommand("complete");
    gameFlow.runFlowAction(&complete);
    EXPECT_TRUE(game("a").isCompleted());
    EXPECT_EQ(services.goods["mana"].freeAmount, 125u);
    EXPECT_EQ(events.count("event_game_complete"), 1u);
    // Checked before the quest is completed, so the one promotion counted at the end belongs to
    // the quest.
    EXPECT_EQ(services.promotions, 0);

    // A completed quest also shows the fullscreen promotion.
    gameFlow.switchToGame("q");
    CommandBinding quest = makeCommand("complete");
    gameFlow.runFlowAction(&quest);
    EXPECT_EQ(services.promotions, 1);
}

TEST_F(GameFlowTest, FailedQuestBoxStartsTheQuestOver)
{
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("q");
    // An element beyond the Start list, so it can be seen whether the quest has been started over.
    game("q").openElement("Mud", 0, false);
    CommandBinding failed = makeCommand("failed");
    gameFlow.runFlowAction(&failed);

    ASSERT_EQ(services.boxes.size(), 1u);
    const auto& box = services.boxes.front();
    EXPECT_EQ(box.templatePath, "/message_box/message_box_loose.xml");
    // The flow answers its own box. The tag 1 comes back in dialogClosed and tells this box from
    // others.
    EXPECT_EQ(box.delegate, &gameFlow);
    EXPECT_EQ(box.tag, 1u);
    EXPECT_EQ(box.message, "MESSAGEBOX_QUEST_FAILED");
    EXPECT_EQ(box.button1, "MESSAGEBOX_QUEST_FAILED_OK");
    EXPECT_EQ(box.button2, "");

    // Other dialogs and tags are ignored.
    gameFlow.dialogClosed(services.otherDialog(), 1);
    gameFlow.dialogClosed(services.messageBoxClosedWith(2), 2);
    EXPECT_TRUE(game("q").isElementOpened("Mud"));
    EXPECT_TRUE(services.screens.empty());

    // Now dialog and tag both fit: the quest is reset, stays the current game, and the main game
    // screen is opened.
    gameFlow.dialogClosed(services.messageBoxClosedWith(4), 1);
    EXPECT_FALSE(game("q").isElementOpened("Mud"));
    EXPECT_EQ(gameFlow.getCurrentGameName(), "q");
    EXPECT_THAT(services.screens, ElementsAre("MainGameMenu"));
}

TEST_F(GameFlowTest, SmallActionsLeaveTheirMarks)
{
    // Starts at 0 so that the 1 read below must come from enable_daily_bonus.
    config().setULong(cfg::kSocialNetDbEnabled, 0);
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("a");
    EventRecorder events({"game_status_change", "promote_game"});
    std::string promoted;
    // The name is copied while the event is being delivered; the recorder's entries hold the
    // parameter as a plain pointer.
    events.onEvent = [&promoted](Event& event) {
        if (event.name == "promote_game")
            promoted = *event.paramAs<std::string>();
    };

    CommandBinding background = makeCommand("set_reaction_background", {"bg.png"});
    CommandBinding daily = makeCommand("enable_daily_bonus");
    CommandBinding status = makeCommand("set_status", {"STATUS_X"});
    CommandBinding promo = makeCommand("promo_dialog", {"q"});
    CommandBinding remember = makeCommand("add_element_to_open_list", {"Lava"});
    // No game has such an element, so the name must not get into the record of opened elements.
    CommandBinding unknownElement = makeCommand("add_element_to_open_list", {"Unicorn"});
    for (CommandBinding* command : {&background, &daily, &status, &promo, &remember, &unknownElement})
        gameFlow.runFlowAction(command);

    EXPECT_THAT(services.images, ElementsAre("bg.png"));
    EXPECT_EQ(game("a").getString("REACTION_BACKGROUND_FILENAME", ""), "bg.png");
    EXPECT_EQ(config().getULong(cfg::kSocialNetDbEnabled), 1u);
    EXPECT_EQ(game("a").getString("game_status", ""), "STATUS_X");
    ASSERT_EQ(events.count("game_status_change"), 1u);
    EXPECT_EQ(events.entries[0].sender, &gameFlow);
    // The status event passes the game whose status changed, so a listener can read the new text
    // from it.
    EXPECT_EQ(events.entries[0].param, static_cast<void*>(&game("a")));
    EXPECT_EQ(promoted, "q");
    EXPECT_TRUE(gameFlow.getOpenedElementNames().contains("Lava"));
    EXPECT_FALSE(gameFlow.getOpenedElementNames().contains("Unicorn"));
}

// ---- the main-game entry

TEST_F(GameFlowTest, StartGameNameFollowsTheRememberedEpisodeThenTheChain)
{
    // With nothing remembered, the first game of the chain that is not completed is the answer.
    // When all three are completed it stays at the last one, c, so there is a game to start even
    // then.
    GameFlow& gameFlow = loadWorld(chainWorld());
    EXPECT_EQ(gameFlow.getStartGameName(), "a");
    game("a").setCompleted(true);
    EXPECT_EQ(gameFlow.getStartGameName(), "b");
    game("b").setCompleted(true);
    game("c").setCompleted(true);
    EXPECT_EQ(gameFlow.getStartGameName(), "c");

    // A name in the configuration goes before the chain, even that of a quest.
    config().setString(GameFlow::kEpisodeNameProperty, "q");
    EXPECT_EQ(gameFlow.getStartGameName(), "q");
    // Afterwards the answer is b although the configuration named q a moment ago; the choice is
    // stored on the main game a.
    gameFlow.setStartGameName("b");
    EXPECT_EQ(gameFlow.getStartGameName(), "b");
    EXPECT_EQ(game("a").getString(GameFlow::kEpisodeNameProperty, ""), "b");
}

// ---- a combination charged and performed

struct ChargeCase {
    // One combination of Fire and Water: the settings before it, then the price and the light
    // left. cost is the full price and can be greater than the light there was.
    const char* label;
    bool economy;
    unsigned lightType;
    unsigned power;
    const char* gameName;
    bool resultOpenedBefore;
    std::uint64_t cost;
    std::uint64_t powerAfter;
    // True when the light did not suffice: the result is then opened as a ghost that has to be
    // waited for.
    bool ghost;
};

class PerformReactionTest : public GameFlowTest, public testing::WithParamInterface<ChargeCase> { };

// The settings are written before the world is loaded, so the flow starts with them. The reaction
// must be recorded and reported once in each case, even when there is too little light.
TEST_P(PerformReactionTest, ChargesLightThenPerforms)
{
    const ChargeCase& c = GetParam();
    LightEconomyOverride economy(c.economy);
    config().setULong(cfg::kInitgameParamsLightType, c.lightType);
    config().setULong(cfg::kInitgameParamsLightPower, c.power);
    // The price when the result is already known. The prices for new results are not set here and
    // come from the configuration.
    config().setULong(cfg::kLightpowerIncByRegularOld, 3);
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame(c.gameName);
    Game& current = game(c.gameName);
    // Opening Steam beforehand makes it an old result, so the price drops from 10 to 3.
    if (c.resultOpenedBefore)
        current.openElement("Steam", 0, false);
    EventRecorder events({"event_element_reaction"});

    const ReactionSource sources = pair("Fire", "Water");
    const std::uint64_t cost = gameFlow.performReaction(sources, current.findReactionResult(sources));

    EXPECT_EQ(cost, c.cost);
    EXPECT_EQ(gameFlow.getPentagram().getPower(), c.powerAfter);
    EXPECT_TRUE(current.isReactionDone(sources));
    EXPECT_EQ(events.count("event_element_reaction"), 1u);
    EXPECT_EQ(current.findElement("Steam")->isGhost(), c.ghost);
}

// A new result takes 10 of 80 and leaves 70. With 4 units the price is still 10, the light stops
// at 0 and Steam becomes a ghost. Light type 3 and a quest cost nothing, and with the economy off
// the light reads 100 whatever was configured.
INSTANTIATE_TEST_SUITE_P(Charges, PerformReactionTest,
                         testing::Values(ChargeCase{"regular_new", true, 1, 80, "a", false, 10, 70, false},
                                         ChargeCase{"regular_old", true, 1, 80, "a", true, 3, 77, false},
                                         ChargeCase{"advanced_new", true, 2, 80, "a", false, 5, 75, false},
                                         ChargeCase{"unlimited_type", true, 3, 80, "a", false, 0, 80, false},
                                         ChargeCase{"no_light_game", true, 1, 80, "q", false, 0, 80, false},
                                         ChargeCase{"short_of_light", true, 1, 4, "a", false, 10, 0, true},
                                         ChargeCase{"economy_off", false, 1, 4, "a", false, 0, 100, false}),
                         [](const testing::TestParamInfo<ChargeCase>& info) { return std::string(info.param.label); });

TEST_F(GameFlowTest, CostOfManyResultsIsNotCutTo8Bits)
{
    LightEconomyOverride economy(true);
    // Two new results at 200 each cost 400, which does not fit into 8 bits: it would become 400 -
    // 256 = 144 and leave 356 of the 500 units instead of 100.
    config().setULong(cfg::kLightpowerIncByRegularNew, 200);
    // Raised so that the 500 units set next lie within the maximum.
    config().setULong(cfg::kLightpowerMaxPower, 1000);
    config().setULong(cfg::kInitgameParamsLightPower, 500);
    // The world is written first and its reaction file replaced afterwards. loadWorld cannot be
    // used, because it would load the flow before the replacement.
    writeWorld(chainWorld());
    device->setFile("data/flow/reactions.csv", "Air,Fire,Steam,Stone\n");
    flow = std::make_unique<GameFlow>();
    flow->load();
    flow->switchToGame("a");

    const ReactionSource sources = pair("Air", "Fire");
    EXPECT_EQ(flow->performReaction(sources, game("a").findReactionResult(sources)), 400u);
    EXPECT_EQ(flow->getPentagram().getPower(), 100u);
}

TEST_F(GameFlowTest, ReactionsOfTheMainChainAreRecorded)
{
    LightEconomyOverride economy(false);
    GameFlow& gameFlow = loadWorld(chainWorld());
    gameFlow.switchToGame("a");
    // An element counts as recorded when the main chain's reactions that use it as a source have
    // been made. At this point neither of the two Water reactions has been.
    EXPECT_FALSE(gameFlow.isReactionRecorded(""));
    EXPECT_FALSE(gameFlow.isReactionRecorded("Water"));
    // No reaction of the chain has Wine as a source.
    EXPECT_TRUE(gameFlow.isReactionRecorded("Wine"));

    // Fire+Water and Earth+Water are the two reactions with Water, so Water is recorded. Fire is
    // also a source of Earth+Fire, which is still open.
    for (const auto& [a, b] : {std::pair{"Fire", "Water"}, std::pair{"Earth", "Water"}})
        gameFlow.performReaction(pair(a, b), game("a").findReactionResult(pair(a, b)));
    EXPECT_TRUE(gameFlow.isReactionRecorded("Water"));
    EXPECT_FALSE(gameFlow.isReactionRecorded("Fire"));

    // A reaction made in a quest is not a main-chain reaction.
    gameFlow.switchToGame("q");
    // This is the reaction Fire still lacks, made in the wrong kind of game.
    gameFlow.performReaction(pair("Earth", "Fire"), game("q").findReactionResult(pair("Earth", "Fire")));
    EXPECT_FALSE(gameFlow.isReactionRecorded("Fire"));

    // Rebuilt from the games after the saves were replaced: the same answers.
    gameFlow.rebuildChains();
    EXPECT_TRUE(gameFlow.isReactionRecorded("Water"));
    EXPECT_FALSE(gameFlow.isReactionRecorded("Fire"));
}

// ---- our own content

TEST_F(GameFlowTest, PlaysOurContentUntilTheQuestUnlocks)
{
    // Nine combinations follow; with the economy off none of them can run out of light and turn
    // its result into a ghost.
    LightEconomyOverride economy(false);
    registerConditionTypes();
    // The game file comes with the copied data, so the flow is made by hand; loadWorld would write
    // the fixture's own world over it.
    device->addFilesFrom(testsupport::resourcesDir() / "data", "data");
    flow = std::make_unique<GameFlow>();
    testing::internal::CaptureStdout();
    flow->load();
    const std::string log = testing::internal::GetCapturedStdout();
    // Loading reports problems in the data on standard output, so an empty log means that it found
    // nothing to complain about in the content.
    EXPECT_EQ(log, "");

    EXPECT_EQ(flow->getGames().size(), 16u);
    // The seasonal episodes stay locked until the save conversion opens them; the picture
    // quests and the falling game are open from the start, the swap game is bought.
    EXPECT_EQ(flow->unlockedGameNames(), (std::set<std::string>{"castaway", "century", "daybreak", "gifts", "heaven",
                                                                "main_game_1", "matchtrix", "puzzle_1", "tower"}));
    EXPECT_EQ(flow->getStartGameName(), "main_game_1");
    flow->switchToGame(flow->getStartGameName());
    // The initial condition sets the status line of the episode.
    EXPECT_EQ(game("main_game_1").getString("game_status", ""), "STATUS_GARDEN_START");

    // Combinations that warm the world up to "heat" 6 unlock the quest.
    const std::vector<std::pair<std::string, std::string>> plays = {
        {"Earth", "Fire"},  {"Earth", "Lava"}, {"Fire", "Fire"}, {"Air", "Lava"},  {"Fire", "Stone"},
        {"Earth", "Water"}, {"Fire", "Mud"},   {"Air", "Stone"}, {"Fire", "Sand"},
    };
    for (const auto& [a, b] : plays) {
        // Looked up anew on each round, because the update at the end of a round runs the flow's
        // actions and those can switch games.
        Game& current = *flow->getCurrentGame();
        const ReactionResult& results = current.findReactionResult(pair(a, b));
        // Stops at the first pair that has no reaction and names it, since the later pairs build
        // on it.
        ASSERT_FALSE(results.isEmpty()) << a << "+" << b;
        flow->performReaction(pair(a, b), results);
        // Gives the conditions a frame to notice the new heat sum; the unlock of the quest is
        // expected to come from here.
        flow->update(ZTime::fromMilliseconds(16));
    }
    EXPECT_EQ(flow->sumReactionProperty("heat"), 6);
    EXPECT_TRUE(flow->isGameUnlocked("quest_1"));
    EXPECT_EQ(services.notifications.size(), 1u);
    // Reaching the heat for the quest must not open the next episode of the main chain as well.
    EXPECT_FALSE(flow->isGameUnlocked("main_game_2"));
}

} // namespace
