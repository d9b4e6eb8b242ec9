/*
 * Runs the main menu and both forms of the play menu against fake services, checking which events,
 * commands and screen changes a showing or a click leads to. The base fixture connects the
 * application, the layout registry and a game flow, if a test has one, to the menus; recorders
 * then note what the menus send. Effects often arrive only with later frames, so tests advance
 * time before reading positions or the pane. Some tests use small menus written in XML here,
 * others load the shipped layouts to check that menu and animation work together. The once-a-run
 * mark of the offer box and the command handler registry outlive a menu, which is why they are put
 * back after use.
 */
#include "MenuTestSupport.h"
#include "ScreenFixture.h"

#include "animation/AnimationController.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "core/time/Clock.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/menus/GalleryWidget.h"
#include "screens/menus/LayoutMainMenu.h"
#include "screens/menus/PlayMenu.h"
#include "screens/menus/PlayMenuLandscape.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeConditionList.h"
#include "support/FakeGameFlowServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace screentest;

namespace {

// Screen services that also know the screen registry.
class RegistryScreenServices : public FakeScreenServices {
public:
    // Gives the menus the registry of the test; it is null until MenuTest::SetUp sets it.
    LayoutManager* layoutManager() override { return layouts; }
    LayoutManager* layouts = nullptr;
};

// Widget services that also know a game flow.
class FlowWidgetServices : public testsupport::FakeWidgetServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    // Not owned, and null unless a test supplies a world. Whoever sets it has to clear it before
    // the flow is destroyed.
    GameFlow* flow = nullptr;
};

// Common ground for the menu tests. The fakes are members, so the pointers handed out to them in
// SetUp are valid for the length of one test only.
class MenuTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The fly-in tests depend on this size: their start positions and delays are worked out
        // from a height of 768.
        flowWidgets.virtualWidth = 1024.0f;
        flowWidgets.virtualHeight = 768.0f;
        application.setDocumentsFolder("docs");
        application.createConfig();
        application.setServices(&appServices);
        screens.layouts = &layouts;
        // Whether the offer box has been shown is remembered outside the menu object. It is
        // forgotten before and after each test, so that neither an earlier nor a later test is
        // affected by it.
        LayoutMainMenu::forgetOfferBox();
    }
    void TearDown() override
    {
        LayoutMainMenu::forgetOfferBox();
        // The application must not keep a pointer to appServices, which is destroyed with this
        // fixture.
        application.setServices(nullptr);
        ScreenFixture::TearDown();
    }

    // Builds a menu straight from XML, bypassing the layout registry. The caller owns the result,
    // and it has not been shown yet, so messages and settings can still be prepared.
    template <class T> std::unique_ptr<T> read(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        auto screen = std::make_unique<T>();
        screen->loadFromXml("menu.xml", document.RootElement());
        return screen;
    }

    // A screen file of the test in the aspect folder.
    void addLayoutFile(const std::string& name, const std::string& text)
    {
        device->setFile(application.aspectPath(name), text);
    }

    // Steps in frames of a sixtieth of a second until the time is used up: 0.2 seconds are about
    // 12 frames. Effectors and controllers move on only through these updates.
    static void run(Widget* screen, double seconds)
    {
        for (double t = 0.0; t < seconds; t += 1.0 / 60.0)
            screen->update(ZTime::fromSeconds(1.0 / 60.0));
    }

    // Counts the reward requests among the recorded calls, whatever else has been recorded between
    // them.
    int rewardRequests() const
    {
        return static_cast<int>(std::count(appServices.calls.begin(), appServices.calls.end(), "requestReward"));
    }

    testsupport::FakeApplicationServices appServices;
    RegistryScreenServices screens;
    FlowWidgetServices flowWidgets;
    // Starts empty; a test loads either the shipped layouts or its own. The screen services point
    // to it.
    LayoutManager layouts;
};

// ---------------------------------------------------------------- main menu

constexpr const char* kMenuButtons = R"(<Widget>
  <Button name="play" width="10" height="10"/>
  <Widget name="deep"><Button name="update" width="10" height="10"/></Widget>
  <Button name="facebook" width="10" height="10"/>
  <Button name="twitter" width="10" height="10"/>
  <Button name="googleplus" width="10" height="10"/>
  <Button name="exit" width="10" height="10"/>
  <Button name="Play" width="10" height="10"/>
  <Button name="other" width="10" height="10"/>
</Widget>)";

TEST_F(MenuTest, MainMenuButtonsPostTheirEventsAndPlayOnlyCollapses)
{
    // Records these five events with their senders. An event outside this list would pass
    // unnoticed.
    RecordingEvents events({"collapse", "event_facebook_click", "event_twitter_click", "event_googleplus_click",
                            "event_application_exit"});
    // Hides the fixture's member of the same name for the rest of this test; it records commands
    // and is not the application itself.
    RecordingCommands application("");
    auto menu = read<LayoutMainMenu>(kMenuButtons);
    menu->onShow();
    struct Case {
        const char* button;
        std::vector<std::string> heard;
    };
    // "Play" with a capital shows that names are compared with regard to case, and "other" that an
    // unknown button is ignored. "update" posts no event; without an address it does nothing that
    // can be observed here.
    const Case cases[] = {
        {"play", {"collapse|play"}},
        {"facebook", {"event_facebook_click"}},
        {"twitter", {"event_twitter_click"}},
        {"googleplus", {"event_googleplus_click"}},
        {"exit", {"event_application_exit"}},
        {"Play", {}},
        {"other", {}},
        {"update", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        events.heard.clear();
        events.senders.clear();
        // The search goes down through the children, as "update" sits inside another widget.
        auto* button = dynamic_cast<ZButton*>(menu->findChild(c.button, true));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(events.heard, c.heard);
        // The events must carry the menu as their sender, not the button that was clicked.
        for (void* sender : events.senders)
            EXPECT_EQ(sender, static_cast<void*>(menu.get()));
    }
    EXPECT_TRUE(application.calls.empty()) << "the menu changes no screen by itself";
    EXPECT_TRUE(screens.layoutChanges.empty());
    EXPECT_TRUE(device->openedUrls.empty()) << "no update address is set";
    EXPECT_FALSE(menu->processCommand("layout", {"Options"}));
}

TEST_F(MenuTest, UpdateButtonOpensTheConfiguredAddress)
{
    // Set before the menu is read and shown, so the address is known by the time of the click.
    // Comparing the whole list also checks that one click opens it once.
    application.getConfig()->setString(LayoutMainMenu::kUpdateUrlKey, "https://example.org/update");
    auto menu = read<LayoutMainMenu>(kMenuButtons);
    menu->onShow();
    dynamic_cast<ZButton*>(menu->findChild("update", true))->click();
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"https://example.org/update"});
}

// Every showing asks for rewards; the offer or the bonus box comes at most once a run, and a
// showing that found neither lets the next one look again.
TEST_F(MenuTest, MainMenuShowingsAskForRewardsAndShowTheOfferBoxOnceARun)
{
    // The first two fields are what the fake answers; calls is the exact conversation expected
    // during that one showing.
    struct Showing {
        bool offerDue;
        bool bonusWanted;
        std::vector<std::string> calls;
    };
    struct Case {
        const char* name;
        std::vector<Showing> showings;
    };
    const std::string bonus = std::string("bonus ") + LayoutMainMenu::kInAppBonusTemplate;
    // An offer comes before the bonus, which is asked about only if no offer is due. Once either
    // box has appeared, the next showing asks nothing, even though the fake would again say yes.
    // In the last case two fruitless showings leave the way open for the third.
    const Case cases[] = {
        {"an offer first", {{true, true, {"offer?"}}, {true, true, {}}}},
        {"the bonus box", {{false, true, {"offer?", "bonus?", bonus}}, {true, true, {}}}},
        {"nothing, then an offer",
         {{false, false, {"offer?", "bonus?"}},
          {false, false, {"offer?", "bonus?"}},
          {true, false, {"offer?"}},
          {true, true, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case stands for a new run of the application, so the mark of the case before has to
        // go.
        LayoutMainMenu::forgetOfferBox();
        appServices.calls.clear();
        FakeMenuOffers offers;
        auto menu = read<LayoutMainMenu>(kMenuButtons);
        for (const Showing& showing : c.showings) {
            offers.calls.clear();
            offers.offerDue = showing.offerDue;
            offers.bonusWanted = showing.bonusWanted;
            // The same menu object is shown again and again; what is limited is the number of
            // boxes in a run, not in a menu's life.
            menu->onShow();
            EXPECT_EQ(offers.calls, showing.calls);
            menu->onHide();
        }
        // Rewards are requested at each showing, including those that no longer ask about offers.
        EXPECT_EQ(rewardRequests(), static_cast<int>(c.showings.size()));
    }
}

TEST_F(MenuTest, MainMenuChildrenAreNotActivated)
{
    auto menu = read<LayoutMainMenu>(kMenuButtons);
    menu->onShow();
    // The menu takes the activation without passing it on or becoming active itself.
    menu->onActivate();
    EXPECT_FALSE(menu->isActive());
    EXPECT_FALSE(menu->findChild("play")->isActive());
}

// Our main menu: play posts "collapse"; the layout's controller flies the buttons out and
// then, and only then, asks for the play menu.
TEST_F(MenuTest, ShippedMainMenuCollapsesAndThenAsksForThePlayMenu)
{
    // Loads the shipped layout list, so this test also depends on the positions and timings in the
    // layout files.
    ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
    RecordingCommands application("");
    Layout* screen = layouts.acquire("MainMenu");
    auto* menu = dynamic_cast<LayoutMainMenu*>(screen);
    ASSERT_NE(menu, nullptr);
    menu->onShow();
    menu->onActivate();
    run(menu, 1.0);
    EXPECT_EQ(application.calls, std::vector<std::string>{"music_set_pl|main"}) << "the menus' music";
    // Drops the music command of the showing, so that the list below holds only what the click
    // leads to.
    application.calls.clear();
    Widget* play = menu->findChild("play", true);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getPosition(), ofPoint(362, 500)) << "flown in";
    // The menu itself only posts "collapse". This controller, found in the layout, listens for
    // that event and does the rest.
    auto* collapse = dynamic_cast<AnimationController*>(menu->findChild("collapse", true));
    ASSERT_NE(collapse, nullptr);
    EXPECT_EQ(collapse->getEventNames(), std::vector<std::string>{"collapse"});

    dynamic_cast<ZButton*>(play)->click();
    EXPECT_TRUE(application.calls.empty());
    // After 0.2 seconds the button is more than 100 below its place at 500 but still on its way,
    // and the screen change must not have been asked for yet.
    run(menu, 0.2);
    EXPECT_TRUE(application.calls.empty()) << "not before the fly-out has ended";
    EXPECT_GT(play->getPosition().y, 600.0f);
    // This makes 0.7 seconds in total. The button has passed the lower edge at 768, and the
    // request for the play menu has been sent exactly once.
    run(menu, 0.5);
    EXPECT_EQ(application.calls, std::vector<std::string>{"layout|PlayMenu|crossfade"});
    EXPECT_GE(play->getPosition().y, 768.0f);
    EXPECT_FALSE(collapse->isPlaying());

    // Shown again, everything flies back in.
    menu->onDeactivate();
    menu->onHide();
    menu->onShow();
    run(menu, 1.0);
    EXPECT_EQ(play->getPosition(), ofPoint(362, 500));
    // The list was not cleared after the click, so the request for the play menu is still first.
    // The music command behind it comes from the second showing.
    EXPECT_EQ(application.calls, (std::vector<std::string>{"layout|PlayMenu|crossfade", "music_set_pl|main"}));
    menu->onHide();
    // Matches the acquire() above, so the registry's use count is balanced again.
    layouts.release("MainMenu");
}

// ---------------------------------------------------------------- play menu (one list)

constexpr const char* kListMenu = R"(<Widget>
  <Widget name="content_widget">
    <Widget name="widget_a" x="10" y="100" width="300" height="80"><Button name="a" width="300" height="80"/></Widget>
    <Widget name="widget_b" x="20" y="300" width="300" height="80"><Button name="b" width="300" height="80"/></Widget>
    <Widget name="widget_c" x="30" y="500" width="300" height="80"><Button name="c" width="300" height="80"/></Widget>
    <Widget name="widget_main_game" x="40" y="600" width="300" height="80"><Button name="main_game" width="300" height="80"/></Widget>
  </Widget>
</Widget>)";

// What can be seen of an entry just after the showing: where it waits, and how many seconds pass
// before it starts to move.
struct FlyIn {
    ofPoint start;
    double delay;
};

// Pairs the children with the effectors by position, so it relies on one effector for each child,
// added in the same order. The effector iterator is not checked against its end. Call this right
// after a showing, before a frame can finish an effector and remove it.
std::vector<FlyIn> flyIns(PlayMenu& menu)
{
    std::vector<FlyIn> result;
    Widget* content = menu.findChild("content_widget", true);
    auto entry = menu.getEntryEffectors().entries().begin();
    for (Widget* child : content->getChildren()) {
        result.push_back({child->getPosition(), entry->effector->getDelay().toSeconds()});
        ++entry;
    }
    return result;
}

// Covers both ways of flying in. With no valid entry the whole list drops in from above, the
// lowest entry first. With an entry named by the message, that one starts first from the corner
// and the others follow according to their distance from it.
TEST_F(MenuTest, PlayMenuEntriesFlyInFromTheEntryOfTheMessage)
{
    const double h = 768.0;
    struct Case {
        const char* name;
        std::string message;
        std::vector<FlyIn> expected;
    };
    // The delay is (1 - (y + 100) / 768) * 0.7. The entry at y 100 waits about 0.518 seconds and
    // the one at y 600 about 0.062, so the list fills from the bottom. Each starts at -300, above
    // the screen, and keeps its own x.
    const std::vector<FlyIn> fromAbove = {{{10, -300}, (1 - 200 / h) * 0.7},
                                          {{20, -300}, (1 - 400 / h) * 0.7},
                                          {{30, -300}, (1 - 600 / h) * 0.7},
                                          {{40, -300}, (1 - 700 / h) * 0.7}};
    // With an entry selected, the delay is the vertical distance * 0.7 / 768 + 0.1. From b at y
    // 300, widget_a is 200 away and waits about 0.282 seconds, and widget_main_game is 300 away
    // and waits about 0.373. Entries above the selected one come from -300, those below it from
    // 868, which is 100 under the lower edge.
    const Case cases[] = {
        {"no message: the lowest entries first", "", fromAbove},
        {"the entry b",
         "b",
         {{{10, -300}, 200 * 0.7 / h + 0.1},
          {{0, 0}, 0.1},
          {{30, 868}, 200 * 0.7 / h + 0.1},
          {{40, 868}, 300 * 0.7 / h + 0.1}}},
        {"one row of two cells names its first",
         "c,a",
         {{{10, -300}, 400 * 0.7 / h + 0.1},
          {{20, -300}, 200 * 0.7 / h + 0.1},
          {{0, 0}, 0.1},
          {{40, 868}, 100 * 0.7 / h + 0.1}}},
        {"two rows select nothing", "b\nc", fromAbove},
        {"an unknown entry selects nothing", "zzz", fromAbove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = read<PlayMenu>(kListMenu);
        // The message has to be in the queue before the showing, which takes it out. In the first
        // case there is none at all, rather than an empty one.
        if (!c.message.empty())
            screens.queue.addMessage(PlayMenu::kMessage, c.message);
        menu->onShow();
        EXPECT_TRUE(screens.queue.takeMessage(PlayMenu::kMessage).empty()) << "taken";
        // Read before the first frame, while the entries are still at their starts and no effector
        // has finished.
        const std::vector<FlyIn> got = flyIns(*menu);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].start, c.expected[i].start) << i;
            EXPECT_NEAR(got[i].delay, c.expected[i].delay, 1e-6) << i;
        }
        // A second is enough for even the longest delay and the flight after it. Finished
        // effectors leave the list, so an empty list means that the entries have arrived.
        run(menu.get(), 1.0);
        EXPECT_EQ(menu->findChild("widget_b", true)->getPosition(), ofPoint(20, 300)) << "home";
        EXPECT_TRUE(menu->getEntryEffectors().isEmpty());
        menu->onHide();
    }
}

TEST_F(MenuTest, PlayMenuClickFliesTheEntriesOutButNotForTheMainGame)
{
    auto menu = read<PlayMenu>(kListMenu);
    menu->onShow();
    run(menu.get(), 1.0);
    // The main game entry starts no fly-out, so the list of effectors left empty by the fly-in
    // stays empty.
    dynamic_cast<ZButton*>(menu->findChild("main_game", true))->click();
    EXPECT_TRUE(menu->getEntryEffectors().isEmpty());

    dynamic_cast<ZButton*>(menu->findChild("b", true))->click();
    // Each of the four entries gets an effector, including the one that was clicked. It goes to
    // the corner (0, 0), where the fly-in of a selected entry begins; those above it leave upwards
    // to -100 and those below it downwards to 868.
    EXPECT_EQ(menu->getEntryEffectors().size(), 4u);
    run(menu.get(), 0.2);
    auto at = [&](const char* name) { return menu->findChild(name, true)->getPosition(); };
    EXPECT_EQ(at("widget_a"), ofPoint(10, -100));
    EXPECT_EQ(at("widget_b"), ofPoint(0, 0));
    EXPECT_EQ(at("widget_c"), ofPoint(30, 868));
    EXPECT_EQ(at("widget_main_game"), ofPoint(40, 868));

    // Starts another fly-out that gets no frames, so its effectors are unfinished when the menu is
    // hidden.
    dynamic_cast<ZButton*>(menu->findChild("c", true))->click();
    menu->onHide();
    EXPECT_TRUE(menu->getEntryEffectors().isEmpty()) << "hiding drops unfinished effectors";
}

// A small world for "main_game": the first package is the main game.
class PlayMenuCommandTest : public MenuTest {
protected:
    // Writes a world of one package and one element into the fake device and loads it. The files
    // must be there before load() reads them. For a locked game the unlocked attribute is left out
    // altogether, not set to 0.
    void loadWorld(bool mainUnlocked)
    {
        device->setFile("data/flow/elements.xml", "<Elements><Element group=\"B\">Air</Element></Elements>");
        device->setFile("data/flow/reactions.csv", "");
        device->setFile("data/flow/garden.xml", "<Episode><Elements>elements.xml</Elements><Reactions "
                                                "type=\"csv\">reactions.csv</Reactions><GameType>main</GameType>"
                                                "<Save>garden_save.xml</Save><Start><Element>Air</Element></Start>"
                                                "</Episode>");
        device->setFile(kGameFilePath, std::string("<Game><Package name=\"garden\" file=\"flow/garden.xml\" ") +
                                           (mainUnlocked ? "unlocked=\"1\"" : "") + "/></Game>");
        flow = std::make_unique<GameFlow>();
        flow->load();
        flowWidgets.flow = flow.get();
    }

    ManualClock clock{1'700'000'000'000};
    testsupport::FakeGameFlowServices flowServices;
    testsupport::FakeConditionListScope conditionLists;
    // Declared after the clock and the fakes, so it is destroyed before them.
    std::unique_ptr<GameFlow> flow;
};

// The same command goes two ways. With the main game unlocked, the menu changes to the screen
// named by the first parameter. Otherwise it sends play_episode with the main game's name, the
// transition and a final 1, and changes no screen itself.
TEST_F(PlayMenuCommandTest, MainGameOpensItsScreenOnceUnlockedAndPlaysItOtherwise)
{
    for (const bool unlocked : {true, false}) {
        SCOPED_TRACE(unlocked);
        loadWorld(unlocked);
        ASSERT_EQ(flow->getGamePackages().getMainGameName(), "garden");
        RecordingCommands application("");
        screens.layoutChanges.clear();
        auto menu = read<PlayMenu>(kListMenu);
        EXPECT_TRUE(menu->processCommand("main_game", {"MainGameMenu", "crossfade"}));
        if (unlocked) {
            EXPECT_EQ(screens.layoutChanges, std::vector<std::string>{"MainGameMenu/crossfade"});
            EXPECT_TRUE(application.calls.empty());
        } else {
            EXPECT_TRUE(screens.layoutChanges.empty());
            EXPECT_EQ(application.calls, std::vector<std::string>{"play_episode|garden|crossfade|1"});
        }
        // The services hold a plain pointer to the flow, so it is cleared first and the flow
        // destroyed afterwards.
        flowWidgets.flow = nullptr;
        flow.reset();
    }
}

TEST_F(MenuTest, PlayMenuPlaysEpisodesThroughTheApplication)
{
    RecordingCommands application("");
    auto menu = read<PlayMenu>(kListMenu);
    // The command is passed on with its parameters unchanged.
    EXPECT_TRUE(menu->processCommand("play_episode", {"main_game_2", "crossfade", "1"}));
    EXPECT_EQ(application.calls, std::vector<std::string>{"play_episode|main_game_2|crossfade|1"});
    // on_right belongs to the landscape menu and is refused here. "main_games" shows that a
    // command must match as a whole, not just by its beginning.
    EXPECT_FALSE(menu->processCommand("on_right", {"MainGameMenu"}));
    EXPECT_FALSE(menu->processCommand("main_games", {}));
}

// ---------------------------------------------------------------- play menu (landscape)

class LandscapeMenuTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The left page mixes entries with near misses. Buttons named item_ inside a holder named
        // button_ count as entries; "plain" lacks the prefix, "item_not_a_button" is no button,
        // and the item_SubA in "side" is outside such a holder.
        addLayoutFile("layouts/test/left.xml", R"(<Widget name="left">
  <Widget name="button_games" x="0" y="100" width="300" height="80">
    <Button name="item_SubA" width="300" height="80"><Click cmd="on_right" param="SubA" handler="cur_layout"/></Button>
    <Button name="item_SubB" y="100" width="300" height="80"/>
    <Button name="plain" y="200" width="300" height="80"/>
    <Widget name="item_not_a_button"/>
  </Widget>
  <Widget name="button_more" x="0" y="400"><Button name="item_SubC" width="10" height="10"/></Widget>
  <Widget name="side" x="0" y="600"><Button name="item_SubA" width="10" height="10"/></Widget>
  <Widget name="frame" x="340"><Widget name="right" width="600" height="768"/></Widget>
</Widget>)");
        addLayoutFile("layouts/test/sub_a.xml", R"(<Widget name="sub_a" width="600" height="768"/>)");
        // Names item_SubC as the entry to mark, so a test can tell this property from the usual
        // choice by the sub-screen's own name.
        addLayoutFile("layouts/test/sub_b.xml", R"(<Widget name="sub_b" width="600" height="768">
  <Properties><Property key="btn_selected">item_SubC</Property></Properties></Widget>)");
        // MainGameMenu and SubA use the same file but are separate layouts, so the tests can tell
        // them apart by their objects in the registry.
        ASSERT_TRUE(layouts.loadConfigText(R"(<Layouts aspect="landscape">
  <Layout name="Left" xml="layouts/test/left.xml" class="PlayMenuLandscape"/>
  <Layout name="MainGameMenu" xml="layouts/test/sub_a.xml"/>
  <Layout name="SubA" xml="layouts/test/sub_a.xml"/>
  <Layout name="SubB" xml="layouts/test/sub_b.xml"/>
</Layouts>)"));
        // The cast yields null if the registry makes a different class, and the check below then
        // stops the set-up. The registry made the menu, and the fixture does not delete it.
        menu = dynamic_cast<PlayMenuLandscape*>(layouts.acquire("Left"));
        ASSERT_NE(menu, nullptr);
    }
    // A test may end with the menu still active; it is then deactivated and hidden, in that order,
    // while the services still exist. The null check covers a set-up that stopped early.
    void TearDown() override
    {
        if (menu != nullptr && menu->isActive()) {
            menu->onDeactivate();
            menu->onHide();
        }
        MenuTest::TearDown();
    }

    void showAndActivate()
    {
        menu->onShow();
        menu->onActivate();
        settle();
    }
    // Switching the pane is finished by updates, so five short frames follow each change before
    // the pane and the buttons are read.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            menu->update(ZTime::fromMilliseconds(16));
    }
    // Looks at the item buttons only, in their order in the menu. Returning a list lets a test
    // notice two marked entries as well as none.
    std::vector<std::string> selected() const
    {
        std::vector<std::string> names;
        for (ZButton* button : menu->getItemButtons())
            if (button->getState() == "selected")
                names.push_back(button->getName());
        return names;
    }
    // The first child of the pane, or null while the pane is empty.
    Widget* shownInThePane() const
    {
        Widget* pane = menu->findChild("right", true);
        return pane->getChildren().empty() ? nullptr : pane->getChildren().front();
    }

    PlayMenuLandscape* menu = nullptr;
};

TEST_F(LandscapeMenuTest, FirstShowingPutsTheMainGameMenuInThePaneAndMarksItsEntry)
{
    showAndActivate();
    std::vector<std::string> buttons;
    for (ZButton* button : menu->getItemButtons())
        buttons.push_back(button->getName());
    EXPECT_EQ(buttons, (std::vector<std::string>{"item_SubA", "item_SubB", "item_SubC"}));
    EXPECT_FALSE(menu->findChild("button_games")->isVisible()) << "holders are hidden; the layout shows them";
    EXPECT_TRUE(menu->findChild("side")->isVisible());
    EXPECT_EQ(menu->getCurrentSubScreen(), "MainGameMenu");
    EXPECT_EQ(shownInThePane(), layouts.find("MainGameMenu"));
    // Whatever is in the pane is registered under "cur_sublayout", so commands sent to that name
    // reach the sub-screen and not the menu around it.
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), layouts.find("MainGameMenu"));
    EXPECT_TRUE(selected().empty()) << "no entry is item_MainGameMenu";
}

TEST_F(LandscapeMenuTest, EntriesSwitchThePaneAndOnlyTheShownOneIsSelected)
{
    showAndActivate();
    // The click in item_SubA is addressed to "cur_layout". Registering the menu under that name is
    // what lets the click reach its processCommand().
    CommandHandlerRegistry::instance().registerHandler("cur_layout", menu);
    dynamic_cast<ZButton*>(menu->findChild("item_SubA", true))->click();
    settle();
    EXPECT_EQ(menu->getCurrentSubScreen(), "SubA");
    EXPECT_EQ(shownInThePane(), layouts.find("SubA"));
    EXPECT_EQ(selected(), std::vector<std::string>{"item_SubA"});
    EXPECT_EQ(layouts.useCount("MainGameMenu"), 0) << "the one before is released";

    // A sub-screen may name the entry to mark.
    EXPECT_TRUE(menu->processCommand("on_right", {"SubB"}));
    settle();
    EXPECT_EQ(selected(), std::vector<std::string>{"item_SubC"});
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), layouts.find("SubB"));

    struct Case {
        const char* name;
        std::vector<std::string> params;
        bool handled;
    };
    // None of these changes the pane. Naming the sub-screen already shown, or one the registry
    // does not know, still counts as handled; a missing parameter does not.
    for (const Case& c : {Case{"the one shown", {"SubB"}, true},
                          {"unknown to layouts.xml", {"Nowhere"}, true},
                          {"no parameter", {}, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menu->processCommand("on_right", c.params), c.handled);
        settle();
        EXPECT_EQ(menu->getCurrentSubScreen(), "SubB");
        EXPECT_EQ(shownInThePane(), layouts.find("SubB"));
    }
    EXPECT_FALSE(menu->processCommand("back", {}));
    // The registry is a single shared instance, so the entry for this menu is taken out before the
    // test ends.
    CommandHandlerRegistry::instance().unregisterHandler("cur_layout", menu);
}

TEST_F(LandscapeMenuTest, HidingRemembersTheSubScreenForTheNextShowing)
{
    showAndActivate();
    menu->processCommand("on_right", {"SubA"});
    settle();
    menu->onDeactivate();
    menu->onHide();
    // The sub-screen is remembered when the menu is hidden. The next showing starts from it
    // instead of from MainGameMenu.
    EXPECT_EQ(menu->getRememberedSubScreen(), "SubA");
    // The event may also come from layout files while the menu is shown, not while hidden.
    dispatchNamedEvent(kEventPlayMenuLeftPageLoaded, nullptr);
    showAndActivate();
    EXPECT_EQ(menu->getCurrentSubScreen(), "SubA");
    EXPECT_EQ(selected(), std::vector<std::string>{"item_SubA"});
    // SubB is now in the pane, but SubA is still the remembered one, since the menu has not been
    // hidden in between. The event therefore switches back to SubA.
    menu->processCommand("on_right", {"SubB"});
    settle();
    dispatchNamedEvent(kEventPlayMenuLeftPageLoaded, nullptr);
    settle();
    EXPECT_EQ(menu->getCurrentSubScreen(), "SubA") << "the event brings back the remembered one";
}

TEST_F(LandscapeMenuTest, MessageAtActivationNamesTheSubScreen)
{
    // Queued before the activation, the message takes the place of the usual MainGameMenu. It is
    // removed when read, so it cannot steer a later showing.
    screens.queue.addMessage(PlayMenuLandscape::kMessage, "SubB");
    showAndActivate();
    EXPECT_EQ(menu->getCurrentSubScreen(), "SubB");
    EXPECT_TRUE(screens.queue.takeMessage(PlayMenuLandscape::kMessage).empty());
}

// ---------------------------------------------------------------- our play menus

// Our play menu is the landscape one, and its main games' pane holds the carousel of
// episode pages (the pages themselves are episode tiles, tested with the element play screens).
TEST_F(MenuTest, ShippedPlayMenuShowsTheMainGamesCarousel)
{
    // Uses the shipped layouts, so it fails if the play menu's class or the "episodes" gallery is
    // changed there.
    ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
    EXPECT_EQ(layouts.descriptions().at("PlayMenu").className, "PlayMenuLandscape");
    Layout* sub = layouts.acquire("MainGameMenu");
    ASSERT_NE(sub, nullptr);
    sub->onShow();
    sub->onActivate();
    // The cast gives null both for a missing child and for one of another type, so this single
    // check covers the two.
    EXPECT_NE(dynamic_cast<GalleryWidget*>(sub->findChild("episodes", true)), nullptr);
    sub->onHide();
}

} // namespace
