/*
 * Runs the application's text commands by name and checks what each leaves behind: the boolean
 * answer, the current screen, the back history, queued messages, config flags, logged events and
 * calls that reach the device. The usual path is to visit screens through the fixture, run one
 * command, let frames pass so a requested switch can finish, and then read the result. Plain
 * navigation and the start of play are covered by tables of cases; commands that touch several
 * subsystems have tests of their own. The last test pins the full list of command names.
 */
#include "CommandsFixture.h"
#include "progress/ProgressServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetServices.h"
#include "shop/InAppManager.h"

#include "app/AppGameServices.h"
#include "artifacts/ArtifactMng.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "core/json/Json.h"
#include "game/Game.h"
#include "screens/Layout.h"
#include "support/FakeApplicationServices.h"

using namespace commandstest;

namespace {

// ---- screens

struct ScreenCase {
    // Becomes the end of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique within the table.
    const char* what;
    std::vector<std::string> visited; // switched to in order before the command
    std::string command;
    std::vector<std::string> params;
    // What the command returns, which is not a sign of success: goto_layout answers false in cases
    // where it does switch the screen.
    bool answer;
    std::string screen; // current once the switch is over
    // Oldest first. The last entry is usually the current screen, but layout_pop_to shortens the
    // history and leaves the screen alone, so the two are checked separately.
    std::vector<std::string> history;
};

class ScreenCommands : public CommandsTest, public ::testing::WithParamInterface<ScreenCase> { };

TEST_P(ScreenCommands, SwitchScreensAndEditTheHistory)
{
    const ScreenCase& c = GetParam();
    visit(c.visited);
    // The answer is compared before any frame passes, so it can't depend on the switch having
    // finished.
    EXPECT_EQ(run(c.command, c.params), c.answer);
    // A crossfade takes half a second.
    frames(15);
    EXPECT_EQ(current(), c.screen);
    EXPECT_EQ(history(), c.history);
}

// For goto_layout the first parameter is the target and the others become the new history, with
// the target added at the end: Options, Groups, MainMenu gives the history Groups, MainMenu,
// Options. With the target alone, the old history stays and Options is appended. back_to_layout
// takes its list as one string, here with blanks, a tab, a semicolon and a trailing comma around
// the names; Groups and Options are dropped from the end until PlayMenu is reached.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, ScreenCommands,
    ::testing::Values(
        ScreenCase{"layout", {"MainMenu"}, "layout", {"Options"}, true, "Options", {"MainMenu", "Options"}},
        ScreenCase{"layout_without_parameters", {"MainMenu"}, "layout", {}, false, "MainMenu", {"MainMenu"}},
        ScreenCase{"layout_back_with_crossfade",
                   {"MainMenu", "Options"},
                   "layout",
                   {"back", "crossfade"},
                   true,
                   "MainMenu",
                   {"MainMenu"}},
        ScreenCase{"goto_layout_alone_keeps_the_history",
                   {"MainMenu", "PlayMenu"},
                   "goto_layout",
                   {"Options"},
                   false,
                   "Options",
                   {"MainMenu", "PlayMenu", "Options"}},
        ScreenCase{"goto_layout_replaces_the_history",
                   {"PlayMenu"},
                   "goto_layout",
                   {"Options", "Groups", "MainMenu"},
                   false,
                   "Options",
                   {"Groups", "MainMenu", "Options"}},
        ScreenCase{"back_to_layout_unwinds_to_a_listed_screen",
                   {"MainMenu", "PlayMenu", "Options", "Groups"},
                   "back_to_layout",
                   {" PlayMenu ;\tMainMenu,"},
                   false,
                   "PlayMenu",
                   {"MainMenu", "PlayMenu"}},
        ScreenCase{"layout_pop_to_pops_without_a_switch",
                   {"MainMenu", "PlayMenu", "Options", "Groups"},
                   "layout_pop_to",
                   {"PlayMenu"},
                   false,
                   "Groups",
                   {"MainMenu", "PlayMenu"}},
        ScreenCase{"show_bank_without_a_system_shop",
                   {"MainMenu"},
                   "show_bank",
                   {""},
                   false,
                   "ShopMoney",
                   {"MainMenu", "ShopMoney"}},
        ScreenCase{"show_game_progress_without_a_game",
                   {"MainMenu"},
                   "show_game_progress",
                   {"Options"},
                   false,
                   "Options",
                   {"MainMenu", "Options"}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.what); });

TEST_F(CommandsTest, PreloadLoadsTheScreenWithoutShowingIt)
{
    visit({"MainMenu"});
    // Checked beforehand so that the later true can only come from the command and not from
    // visiting MainMenu.
    EXPECT_FALSE(frame.getLayoutManager()->isLoaded("Options"));
    EXPECT_FALSE(run("preload", {"Options"}));
    EXPECT_TRUE(frame.getLayoutManager()->isLoaded("Options"));
    EXPECT_EQ(current(), "MainMenu");
    // The missing parameter gives the same false as the successful preload, so callers can't tell
    // the two apart by the answer.
    EXPECT_FALSE(run("preload"));
}

TEST_F(CommandsTest, ShowBankUsesThePlatformsShopWhenThereIsOne)
{
    visit({"MainMenu"});
    // This flag selects the branch: with it the device receives the command's parameter and the
    // current screen stays, while the table case without it switches to ShopMoney.
    device->systemShop = true;
    run("show_bank", {"crossfade"});
    frames();
    EXPECT_EQ(device->systemShops, std::vector<std::string>{"crossfade"});
    EXPECT_EQ(current(), "MainMenu");
}

// The application's purchase event ends the starter kit through the kit's own control.
TEST_F(CommandsTest, AStarterKitPurchaseEndsTheKit)
{
    Json kit(R"({"id":"inappStarterKit"})");
    Json other(R"({"id":"mana200"})");
    // Another product goes first to show that the event alone isn't enough; the id in its JSON has
    // to be the kit's.
    dispatchNamedEvent(kEventInappBuy, nullptr, &other);
    EXPECT_FALSE(app.getConfig()->getBool(cfg::kSocialNetStarterKitBought));
    dispatchNamedEvent(kEventInappBuy, nullptr, &kit);
    EXPECT_TRUE(app.getConfig()->getBool(cfg::kSocialNetStarterKitBought));
    // Read only after the kit's event, so this doesn't settle whether the mana200 purchase sets
    // the flag as well.
    EXPECT_TRUE(app.getConfig()->getBool(cfg::kInappMade));
}

// ---- episodes

TEST_F(CommandsTest, PlayEpisodeSelectsUnlocksAndRequestsTheFirstScreenOfPlay)
{
    visit({"MainMenu", "PlayMenu"});
    // The log has to exist before the command runs, and it keeps the order of arrival, which the
    // comparison of names below relies on.
    EventLog events({"event_play_episode", "event_quest_open"});
    GameFlow& flow = *frame.getGameFlow();
    // Without a locked game at the start, the unlock check after the command would prove nothing.
    ASSERT_FALSE(flow.getGame("quest1")->isOwnUnlocked());

    EXPECT_TRUE(run("play_episode", {"quest1", "", "1"}));
    frames();
    EXPECT_EQ(flow.getCurrentGameName(), "quest1");
    EXPECT_TRUE(flow.getGame("quest1")->isOwnUnlocked());
    EXPECT_EQ(current(), "Groups");
    EXPECT_EQ(history(), (std::vector<std::string>{"MainMenu", "PlayMenu", "Groups"}));
    ASSERT_EQ(events.names(), (std::vector<std::string>{"event_play_episode", "event_quest_open"}));
    EXPECT_EQ(events.entries[0].text, "quest1");
    EXPECT_EQ(events.entries[0].sender, &app);
    EXPECT_EQ(events.entries[1].text, "quest1");

    // Back from play returns to the menu it started from.
    EXPECT_TRUE(run("layout", {"back"}));
    frames();
    EXPECT_EQ(current(), "PlayMenu");
    EXPECT_FALSE(run("play_episode"));
}

TEST_F(CommandsTest, SelectEpisodeMainGameOpensTheStartGame)
{
    // "main_game" is an alias that resolves to main1, whereas a real game name such as quest1 is
    // selected as given.
    EXPECT_TRUE(run("select_episode", {"main_game"}));
    EXPECT_EQ(frame.getGameFlow()->getCurrentGameName(), "main1");
    EXPECT_TRUE(run("select_episode", {"quest1"}));
    EXPECT_EQ(frame.getGameFlow()->getCurrentGameName(), "quest1");
    EXPECT_FALSE(run("select_episode"));
}

// "MainGameMenu" is the play menu's pane in our sets: asked for alone, the play menu shows it,
// with back to where the play menu was reached from.
TEST_F(CommandsTest, AGameThatCannotBeOpenedShowsTheEpisodeMenuInstead)
{
    visit({"MainMenu", "PlayMenu"});
    run("select_episode", {"locked1"});
    // True even though locked1 is not entered: the answer covers the fallback to the menu too.
    EXPECT_TRUE(run("game_layout", {"locked1"}));
    frames();
    EXPECT_EQ(current(), "PlayMenu");
    // PlayMenu was already the last entry, and showing it again must not add a second one.
    EXPECT_EQ(history(), (std::vector<std::string>{"MainMenu", "PlayMenu"}));
    // The pane travels as a queued message beside the screen switch, so the test takes it from the
    // queue instead of looking at the screen.
    EXPECT_EQ(app.getMessageQueue().takeMessage("PLAY_MENU_RIGHT"), "MainGameMenu");
}

// However a game that opens with artifacts is asked for (a menu page, a next-episode button,
// the play driver), the tree screen takes it over with the message that shows their box; the
// planet the start asked for waits for the start that does enter the game.
TEST_F(CommandsTest, AGameThatOpensWithArtifactsShowsTheTreeThatOffersThem)
{
    // Set before the artifact manager is made, so that its data is there to read; the size check
    // then stops the test early if the one artifact didn't load.
    device->setFile("data/artifacts.xml",
                    R"(<Artifacts><Artifact id="pot"><Elements>Air, Fire</Elements></Artifact></Artifacts>)");
    ArtifactMng artifacts;
    ASSERT_EQ(artifacts.size(), 1u);
    visit({"MainMenu", "PlayMenu"});
    MessageQueue& messages = app.getMessageQueue();
    messages.addMessage("firstShowPlanet", "1");
    run("select_episode", {"locked2"});
    EXPECT_TRUE(run("game_layout", {"locked2"}));
    frames();
    EXPECT_EQ(current(), "TreeMainGame");
    // The message carries the name of the game that was asked for. Taking it also empties the
    // queue under this name, which the check at the end of the test depends on.
    EXPECT_EQ(messages.takeMessage("show_a_msg"), "locked2");
    EXPECT_TRUE(messages.takeMessage("firstShowPlanet").empty());

    // A game that needs none goes to the main games as before.
    visit({"PlayMenu"});
    run("select_episode", {"locked1"});
    EXPECT_TRUE(run("game_layout", {"locked1"}));
    frames();
    EXPECT_EQ(current(), "PlayMenu");
    EXPECT_TRUE(messages.takeMessage("show_a_msg").empty());
}

TEST_F(CommandsTest, AnEpisodeScriptsScreenLoadsTheFileTheScriptNames)
{
    visit({"MainMenu"});
    run("play_episode", {"intro1"});
    frames();
    EXPECT_EQ(current(), "Teaser");
    ASSERT_NE(frame.getLayoutManager()->find("Teaser"), nullptr);
    // The screen is called Teaser but its file is teaser_intro.xml, so the file name can't have
    // been derived from the screen's name.
    EXPECT_EQ(frame.getLayoutManager()->find("Teaser")->getXmlFile(), "teaser_intro.xml");
}

TEST_F(CommandsTest, AFirstShowOfThePlanetLeavesTheScreenOfPlayForThePlanet)
{
    visit({"MainMenu"});
    MessageQueue& messages = app.getMessageQueue();
    messages.addMessage("firstShowPlanet", "1");
    // A leftover target from earlier. The new one must replace it: if both stayed queued, one
    // would still be there after the single take below.
    messages.addMessage("planetGoTo", "stale");
    run("play_episode", {"main1"});
    frames(15);
    EXPECT_EQ(current(), "Planet");
    const Json target(messages.takeMessage("planetGoTo"));
    // The planet is told where to go next: Groups, the same screen that playing quest1 opens
    // directly.
    EXPECT_EQ(target.get("layout").toString(), "Groups");
    EXPECT_EQ(target.get("anim").toString(), "crossfade_planet");
    EXPECT_FALSE(messages.hasMessages("planetGoTo"));
    EXPECT_FALSE(messages.hasMessages("firstShowPlanet"));
}

struct StartCase {
    const char* what;
    // When true the case runs intro_showed first, and the test confirms that this sets the
    // showed_intro flag.
    bool introShown;
    std::string command;
    std::vector<std::string> params;
    std::string screen;
    std::vector<std::string> history;
};

class StartCommands : public CommandsTest, public ::testing::WithParamInterface<StartCase> { };

// Before the intro was shown the menus' play buttons go straight into the start game.
TEST_P(StartCommands, PlayTheStartGameUntilTheIntroWasShown)
{
    const StartCase& c = GetParam();
    visit({"MainMenu"});
    if (c.introShown)
        run("intro_showed");
    EXPECT_EQ(config().getBool("showed_intro"), c.introShown);
    EXPECT_FALSE(run(c.command, c.params));
    frames(15);
    EXPECT_EQ(current(), c.screen);
    EXPECT_EQ(history(), c.history);
    // Only the cases before the intro start a game; the later ones stop at PlayMenu, so there is
    // no selected game to check.
    if (!c.introShown) {
        EXPECT_EQ(frame.getGameFlow()->getCurrentGameName(), "main1");
    }
}

// Before the intro, main_menu_play appends its parameters to the history without removing repeats
// and then adds the screen of play: MainMenu plus MainMenu, PlayMenu and Groups gives four
// entries. After the intro the same parameters leave just MainMenu, PlayMenu.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, StartCommands,
    ::testing::Values(StartCase{"pixel_play_first", false, "pixel_play", {}, "Groups", {"MainMenu", "Groups"}},
                      StartCase{"pixel_play_later", true, "pixel_play", {}, "PlayMenu", {"MainMenu", "PlayMenu"}},
                      StartCase{"main_menu_play_first",
                                false,
                                "main_menu_play",
                                {"MainMenu", "PlayMenu"},
                                "Groups",
                                {"MainMenu", "MainMenu", "PlayMenu", "Groups"}},
                      StartCase{"main_menu_play_later",
                                true,
                                "main_menu_play",
                                {"MainMenu", "PlayMenu"},
                                "PlayMenu",
                                {"MainMenu", "PlayMenu"}}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.what); });

// The percentage is cut, not rounded, and kept as text: 4 of 6 is 66.67, stored as "66". A game
// must be selected first, since the value is written to the current game.
TEST_F(CommandsTest, ShowGameProgressKeepsThePercentageTheBadgesCompareWith)
{
    visit({"MainMenu"});
    run("select_episode", {"main1"});
    run("show_game_progress", {"Options"});
    frames();
    // Four of the six elements are held from the start.
    EXPECT_EQ(frame.getGameFlow()->getCurrentGame()->getString("last_viewed_progress", ""), "66");
    EXPECT_EQ(current(), "Options");
}

// ---- messages, flags and services without a screen

TEST_F(CommandsTest, MessagesFlagsAndServicesOfTheOtherSubsystems)
{
    testsupport::FakeApplicationServices services;
    // The fake lives only as long as this test's body, so the fixture's own services are put back
    // at the end.
    app.setServices(&services);
    MessageQueue& messages = app.getMessageQueue();

    EXPECT_FALSE(run("add_message", {"PLAY_MENU", "quests"}));
    EXPECT_FALSE(run("add_message", {"", "dropped"}));
    EXPECT_EQ(messages.takeMessage("PLAY_MENU"), "quests");
    run("add_message", {"PLAY_MENU", "a"});
    EXPECT_FALSE(run("clear_message", {"PLAY_MENU"}));
    EXPECT_FALSE(messages.hasMessages("PLAY_MENU"));

    EXPECT_FALSE(run("noadd"));
    EXPECT_TRUE(config().getBool("ad_inapp_bought"));
    // noadd is a toggle: the first run turns the flag on and the second turns it off again.
    run("noadd");
    EXPECT_FALSE(config().getBool("ad_inapp_bought"));

    EXPECT_TRUE(run("music_set_pl", {"menu"}));
    EXPECT_TRUE(run("music_set_pl"));

    EXPECT_FALSE(run("social_connect", {"facebook"}));
    EXPECT_FALSE(run("social_connect"));
    EXPECT_FALSE(run("setup_remote_notifications", {"on", "BONUS_TEXT"}));
    EXPECT_FALSE(run("setup_remote_notifications"));
    // Four commands ran but two calls arrived, which shows that the forms without parameters never
    // reach the services.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"connectSocial facebook", "askEnableRemoteNotifications on BONUS_TEXT"}));

    EventLog events({"event_banner_click", "event_universe_banner_click"});
    EXPECT_FALSE(run("send_banner_stat", {"b1"}));
    EXPECT_FALSE(run("send_univers_banner_stat", {"u1"}));
    ASSERT_EQ(events.entries.size(), 2u);
    EXPECT_EQ(events.entries[0].text, "b1");
    // No sender here, unlike event_play_episode, which names the application.
    EXPECT_EQ(events.entries[0].sender, nullptr);
    EXPECT_EQ(events.entries[1].text, "u1");

    EXPECT_FALSE(run("show_promo_box", {"anything"}));
    EXPECT_FALSE(run("no_such_command", {"MainMenu"}));
    // Command names are case-sensitive: "Layout" is as unknown as no_such_command.
    EXPECT_FALSE(run("Layout", {"MainMenu"}));
    app.setServices(&frame.getGameServices());
}

// The start-up makes the in-app manager: a buy goes to the store, which here takes no
// payments, so the player is told and nothing is pending.
TEST_F(CommandsTest, BuyEnergyGoesThroughTheInAppManagerToTheStore)
{
    EXPECT_FALSE(frame.getGameServices().hasInAppManager()) << "made on the main thread, at a managed frame";
    // The manager doesn't exist until this update, so the purchase below needs it first.
    frame.getGameServices().updateManagers(ZTime::fromMilliseconds(16));
    ASSERT_TRUE(frame.getGameServices().hasInAppManager());
    EventLog events({"event_inapp_click"});
    testing::internal::CaptureStdout();
    run("buy_energy", {"inapp3"});
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("not available on this host"), std::string::npos) << log;
    ASSERT_EQ(events.entries.size(), 1u);
    // The command's inapp3 is translated to a product id before the click is reported.
    EXPECT_EQ(events.entries[0].text, "mana1000");
    // The error box appears only once frames have passed.
    frames();
    ZMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->getMessage(), nullptr);
    EXPECT_EQ(box->getMessage()->getText(), "SHOP_INAPP_ERROR");
    InAppManager* manager = frame.getGameServices().getInAppManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->pendingRequests().empty());
    EXPECT_EQ(manager->getPurchasesPath(), app.documentsPath("purchases.xml"));
}

// The status bar and the "doWeHaveOffers" condition read the automatic sales: the starter
// kit's bonus runs for its first days while the store sells the kit.
TEST_F(CommandsTest, TheSaleQuestionsAreAnsweredByTheAutomaticSales)
{
    AppGameServices& game = frame.getGameServices();
    game.updateManagers(ZTime::fromMilliseconds(16));
    ASSERT_NE(game.getAutoOffers(), nullptr);
    ASSERT_NE(game.getAutoAction(), nullptr);
    EXPECT_FALSE(widgetServices().hasActiveSale()) << "the store sells nothing";
    device->payments = true;
    // Payments and products must both be in place before requestProducts asks for them; until then
    // there is no active sale even though the sale managers exist.
    device->storeProducts = {{"inappStarterKit", "$1.99"}};
    game.getInAppManager()->requestProducts();
    EXPECT_TRUE(widgetServices().hasActiveSale());
    EXPECT_GT(ProgressServices::instance().getAutoActionRemainingTime(), 0);
    // Marking the kit as bought ends the sale at once, with no further update or product request.
    app.getConfig()->setUInt("social_net_starter_kit_bought", 1);
    EXPECT_FALSE(widgetServices().hasActiveSale());
    EXPECT_EQ(ProgressServices::instance().getAutoOffersRemainingTime(), 0);
}

// Without their managers the sharing and notification commands say so in the log and
// start nothing.
TEST_F(CommandsTest, ServicesThisHostLacksAreLoggedNotPretended)
{
    const struct {
        std::string command;
        std::vector<std::string> params;
        const char* logged;
    } cases[] = {
        {"social_connect", {"twitter"}, "social sharing is not available on this host"},
        {"setup_remote_notifications", {"on"}, "Push notifications not turned on"},
    };
    for (const auto& c : cases) {
        // Capture starts and ends within each round, so a case sees only its own output and can't
        // pass on the previous one's.
        testing::internal::CaptureStdout();
        run(c.command, c.params);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.command << ": " << log;
    }
    EXPECT_TRUE(device->openedUrls.empty());
}

TEST_F(CommandsTest, TheVocabularyIsComplete)
{
    const std::vector<std::string> expected = {
        "add_message",
        "back_to_layout",
        "buy_energy",
        "buy_energy2",
        "clear_message",
        "exit",
        "force_exit",
        "game_layout",
        "goto_AllZandrelGames",
        "goto_layout",
        "intro_showed",
        "invite",
        "layout",
        "layout_pop_to",
        "main_menu_play",
        "msg_box",
        "msg_box_upgrade",
        "music_set_pl",
        "noadd",
        "pixel_play",
        "play_episode",
        "preload",
        "rate_game",
        "reset_episode",
        "restore_inapps",
        "select_episode",
        "send_banner_stat",
        "send_univers_banner_stat",
        "setup_remote_notifications",
        "show_bank",
        "show_game_progress",
        "show_promo_box",
        "social_connect",
        "url",
    };
    // The list may be written in any order because a sorted copy is compared, but names() itself
    // has to return sorted names. Adding, removing or renaming a command means changing this list
    // too.
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(frame.commands().names(), sorted);
}

} // namespace
