// The landscape play screen: its commands, the back key, the toolbar, the hints, the end of
// an episode and the notification badge.
#include "LandscapeFixture.h"

#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "game/LightEconomy.h"
#include "goods/CommodityPresenter.h"
#include "play/landscape/LayoutGroupsLandscape.h"
#include "render/widgets/ZImage.h"
#include "shop/ActionNotification.h"

#include <optional>

namespace {

using namespace landscapetest;

// The Click commands are split over two handlers: "pause" reports to "test_log", which the test
// records, while "back" and "next_episode" go to "layout_groups", the name the screen itself takes
// when shown. The hint widgets carry no command, since the tests look just at whether they are
// visible.
std::string screenXml()
{
    std::string field = fieldXml();
    return "<Widget name=\"groups\" width=\"1024\" height=\"768\">" + field + R"(
  <Widget name="toolbar" x="0" y="700" width="1024" height="68">
    <Button name="pause" width="40" height="40"><Click cmd="pause_pressed" handler="test_log"/></Button>
    <Button name="back" width="40" height="40"><Click cmd="close_groups" handler="layout_groups"/></Button>
    <Button name="next_episode" width="40" height="40"><Click cmd="next_episode" handler="layout_groups"/></Button>
    <Button name="hint" width="40" height="40"/>
    <Widget name="hint1" width="40" height="40"/>
    <Widget name="hint2" width="40" height="40"/>
    <Button name="log" width="40" height="40"><Image name="badge" width="20" height="20"/></Button>
  </Widget>
</Widget>)";
}

// Holds one screen at a time and drives it by hand: nothing moves until a test calls frames(). The
// two command logs receive what the screen sends out, application for commands such as "layout
// ..." and testLog for the toolbar's "pause_pressed".
class LandscapeScreen : public LandscapeTest {
protected:
    // The order matters: the world must exist before the screen is loaded, and the screen must be
    // the current layout before onShow() runs. The two frames at the end let the screen and its
    // field take up their first state. A test that calls this again first hides and resets the old
    // screen, so that two screens never compete for the handler name.
    void showScreen(const std::vector<gameflow::PackageText>& packages = {gameflow::PackageText("a", "unlocked=\"1\"")})
    {
        startWorld(packages);
        screen = std::make_unique<LayoutGroupsLandscape>();
        TiXmlDocument document;
        document.Parse(screenXml().c_str());
        screen->loadFromXml("layouts/test.xml", document.RootElement());
        screen->setRect(ofRectangle(0, 0, 1024, 768));
        widgets.currentLayout = screen.get();
        screen->onShow();
        frames(2);
    }
    void TearDown() override
    {
        // A test may have reset the screen itself, hence the check. Hiding comes before
        // destruction because onHide() is what gives up the "layout_groups" handler name.
        if (screen)
            screen->onHide();
        screen.reset();
        // currentLayout is a plain pointer to the screen just destroyed, so it is cleared before
        // the base class takes down the rest.
        widgets.currentLayout = nullptr;
        LandscapeTest::TearDown();
    }
    // Each update stands for 50 ms, so the count is a time: frames(6) is 0.3 s of animation.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            screen->update(ZTime::fromMilliseconds(50));
    }
    // 30 frames of 50 ms make 1.5 s, enough for a single group to finish opening or closing.
    void settleScreen()
    {
        for (int i = 0; i < 30; ++i)
            frames(1);
    }
    BaseGroupLandscapeGameWidget& theField() { return *screen->getField(); }
    // Looks below the toolbar rather than in the whole screen, because a name such as "hint1" is
    // also used for a pane of the field. The name must exist in the toolbar, as the result is not
    // checked for null.
    bool visible(const std::string& name) { return screen->findChild("toolbar")->findChild(name, true)->isVisible(); }
    // Takes the same road as a button's Click, through the registry by handler name, so it reaches
    // the screen just while it is shown. Returns false when the command is not handled.
    bool command(const std::string& name, std::vector<std::string> params = {})
    {
        return CommandHandlerRegistry::instance().dispatch(CommandBinding(name, std::move(params), "layout_groups"));
    }

    std::unique_ptr<LayoutGroupsLandscape> screen;
    CommandLog application{""};
    CommandLog testLog{"test_log"};
};

// The screen carries one of each invisible helper, however often they are attached.
TEST_F(LandscapeScreen, CarriesOnePresenterAndOneSaleActionWidget)
{
    showScreen();
    // Round 0 counts what showing the screen attached; round 1 counts again after one more
    // explicit attach of both, which must have added nothing.
    for (int round = 0; round < 2; ++round) {
        for (const char* name : {CommodityPresenter::kName, ActionNotification::kName}) {
            int found = 0;
            for (Widget* child : screen->getChildren())
                found += child->getName() == name ? 1 : 0;
            EXPECT_EQ(found, 1) << name << ", round " << round;
        }
        CommodityPresenter::attach(screen.get());
        ActionNotification::attach(screen.get());
    }
}

TEST_F(LandscapeScreen, FindsTheFieldAndTakesTheHandlerName)
{
    showScreen();
    ASSERT_NE(screen->getField(), nullptr);
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("layout_groups"), screen.get());
    // The handler is found here, so the false comes from the screen refusing a name it doesn't
    // know.
    EXPECT_FALSE(command("no_such_command"));
    screen->onHide();
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("layout_groups"), nullptr);
    // Shown again so that the onHide() in TearDown() has a matching onShow().
    screen->onShow();
}

// "close_group" closes the right group for "1" and "right", else the left one.
TEST_F(LandscapeScreen, CloseGroupCommandsPickTheirSide)
{
    showScreen();
    struct Case {
        std::vector<std::string> params;
        bool left, right;
    };
    // "0" and "x" show that whatever is not "1" or "right" means left. The last case has no
    // parameter at all: the command still counts as handled, but closes nothing.
    for (const Case& c : {Case{{"1"}, false, true}, Case{{"right"}, false, true}, Case{{"0"}, true, false},
                          Case{{"x"}, true, false}, Case{{}, false, false}}) {
        // Requests pile up over the cases, so each is measured against the count before it. After
        // four cases that count is 4, and the case without a parameter must leave it at 4.
        const std::size_t before = theField().getRequests().size();
        EXPECT_TRUE(command("close_group", c.params));
        if (!c.left && !c.right) {
            EXPECT_EQ(theField().getRequests().size(), before);
            continue;
        }
        ASSERT_EQ(theField().getRequests().size(), before + 1);
        EXPECT_EQ(theField().getRequests().back().showLeft, c.left);
        EXPECT_EQ(theField().getRequests().back().showRight, c.right);
    }
    command("close_groups");
    EXPECT_TRUE(theField().getRequests().back().showLeft && theField().getRequests().back().showRight);
}

TEST_F(LandscapeScreen, PaneCommandsSwitchTheirSide)
{
    showScreen();
    command("right_pane", {"log_panel", ""});
    command("left_pane", {"search_panel"});
    // Without a pane name the command must change nothing: the left side is still expected to show
    // "search_panel" below.
    command("left_pane");
    frames(3);
    EXPECT_EQ(theField().getPane(1)->getCurrentPane(), "log_panel");
    EXPECT_EQ(theField().getPane(0)->getCurrentPane(), "search_panel");
    command("layout", {"Shop", "crossfade"});
    // "location" without parameters must send nothing on, so the log holds just the line from
    // "layout", its parameters joined by spaces.
    command("location");
    EXPECT_EQ(application.lines, (std::vector<std::string>{"layout Shop crossfade"}));
}

// Back with a group open closes the groups; with none open it presses "pause".
TEST_F(LandscapeScreen, BackClosesGroupsOrPressesPause)
{
    showScreen();
    EXPECT_TRUE(visible("pause"));
    EXPECT_FALSE(visible("back"));
    // No group is open yet, so the back key acts through the Click of the "pause" button, and its
    // command arrives in testLog.
    screen->onBack();
    EXPECT_EQ(testLog.lines, (std::vector<std::string>{"pause_pressed"}));

    // Opens the left group alone; one open group is enough to swap "pause" for "back".
    theField().queueGroups(true, "Basics", false, "");
    settleScreen();
    EXPECT_FALSE(visible("pause"));
    EXPECT_TRUE(visible("back"));
    // Emptied so that a second "pause_pressed" would show up: this time the back key must close
    // the group and press nothing.
    testLog.lines.clear();
    screen->onBack();
    EXPECT_TRUE(testLog.lines.empty());
    settleScreen();
    EXPECT_TRUE(theField().areAllGroupsClosed());
    EXPECT_TRUE(visible("pause"));
}

TEST_F(LandscapeScreen, ToolbarFollowsCompletion)
{
    showScreen();
    EXPECT_FALSE(visible("next_episode"));
    EXPECT_TRUE(visible("hint"));
    flow->getCurrentGame()->setCompleted(true);
    std::string none;
    // No frame runs between the change and the checks, so the event itself has to bring the
    // buttons up to date.
    dispatchNamedEvent("event_update_buttons", nullptr);
    EXPECT_TRUE(visible("next_episode"));
    EXPECT_FALSE(visible("hint"));
    EXPECT_FALSE(visible("hint1"));
    EXPECT_FALSE(visible("hint2"));
}

// Hint 3 opens both groups with the animation and combines; hint 2 opens them at once;
// hint 1 shows the element to reach. Each takes its good, hint 3 once its pair made the reaction.
TEST_F(LandscapeScreen, HintsOneToThree)
{
    for (int hint : {1, 2, 3}) {
        // Each hint starts from two of its good on a new screen, so one use must leave 1 and the
        // new field's request list starts empty.
        services.goods["hint" + std::to_string(hint)] = testsupport::FakeCommodity(2);
        showScreen();
        EventLog events({"use_hint_" + std::to_string(hint)});
        std::string name = "hint" + std::to_string(hint);
        EXPECT_TRUE(dispatchNamedEvent("event_artifact_use_hint", nullptr, &name));
        // Hint 3 pays late: right after the event there is one combining request, but no use event
        // and still 2 goods. Hints 1 and 2 skip this block and must have paid before any frame has
        // run.
        if (hint == 3) {
            EXPECT_TRUE(events.heard.empty()) << "not before the pair is combined";
            EXPECT_EQ(services.goods[name].getAmount(), 2u);
            ASSERT_EQ(theField().getRequests().size(), 1u);
            EXPECT_TRUE(theField().getRequests().front().combine);
            // Both openings (the right one 0.7 s later), each shown then highlighted: 2.1 s.
            for (int i = 0; i < 50; ++i)
                frames(1);
            EXPECT_TRUE(screens.queue.hasMessages("REACTION_ELEMENTS"));
        }
        EXPECT_EQ(events.heard.size(), 1u) << hint;
        EXPECT_EQ(services.goods[name].getAmount(), 1u) << hint;
        if (hint == 2) {
            frames(6);
            EXPECT_FALSE(theField().areAllGroupsClosed());
            // Only the groups open: nothing is picked for the player.
            EXPECT_EQ(theField().getSelection(), nullptr);
            EXPECT_FALSE(screens.queue.hasMessages("REACTION_ELEMENTS")) << "nothing combined";
        } else if (hint == 1) {
            EXPECT_TRUE(screens.queue.hasMessages("HINT_ELEMENT"));
            frames(3);
            EXPECT_EQ(theField().getPane(1)->getCurrentPane(), "hint1");
        }
        screen->onHide();
        screen.reset();
        // The queue belongs to the fixture and outlives the screen, so a reaction left in it would
        // be taken for one made by the next hint.
        screens.queue.clearMessages("REACTION_ELEMENTS");
    }
}

// Regression: hint 3 took its good when it was asked for, whether or not its pair was then
// combined. A pair refused for want of light, or still waiting when the screen was left,
// makes nothing and keeps the good.
TEST_F(LandscapeScreen, HintThreeKeepsItsGoodWhenThePairMakesNothing)
{
    struct Case {
        const char* label;
        bool noLight;
        bool leaveFirst; // the screen is left and shown again before the groups are open
    };
    for (const Case& c : {Case{"no light", true, false}, Case{"screen left", false, true}}) {
        SCOPED_TRACE(c.label);
        // Being local to the loop, the override ends with the round, and the "screen left" case
        // runs without it.
        std::optional<LightEconomyOverride> economy;
        if (c.noLight)
            economy.emplace(true);
        services.goods["hint3"] = testsupport::FakeCommodity(1);
        showScreen();
        // The power can be set to 0 just after showScreen(), because the game flow that holds the
        // pentagram is loaded there.
        if (c.noLight) {
            config().setULong(cfg::kInitgameParamsLightType, 1);
            flow->getPentagram().setPower(0);
        }
        EventLog events({"use_hint_3", "event_hint_use"});
        application.lines.clear();
        std::string name = "hint3";
        dispatchNamedEvent("event_artifact_use_hint", nullptr, &name);
        ASSERT_EQ(theField().getRequests().size(), 1u);
        // Five frames are 250 ms, well before the right group opens at 0.7 s, so the pair is still
        // waiting when the screen is hidden. Showing it again checks that the old request is not
        // taken up later.
        if (c.leaveFirst) {
            frames(5);
            screen->onHide();
            screen->onShow();
        }
        // 60 frames make 3 s, longer than the 2.1 s a combined pair needs, so a reaction that was
        // merely late would be seen.
        for (int i = 0; i < 60; ++i)
            frames(1);
        EXPECT_FALSE(screens.queue.hasMessages("REACTION_ELEMENTS"));
        EXPECT_EQ(services.goods[name].getAmount(), 1u);
        EXPECT_TRUE(events.heard.empty());
        if (c.noLight)
            EXPECT_EQ(application.lines, std::vector<std::string>{"msg_box no_enough_light"});
        screen->onHide();
        screen.reset();
    }
}

// Regression: only a text parameter names a hint.
TEST_F(LandscapeScreen, UseHintIgnoresOtherParameters)
{
    services.goods["hint3"] = testsupport::FakeCommodity(2);
    showScreen();
    // The value would fit hint 3 if numbers were accepted, and that good is in stock, so a wrongly
    // used hint would show in the amount.
    std::int32_t number = 3;
    dispatchNamedEvent("event_artifact_use_hint", nullptr, &number);
    // A text this time, but one that names no known hint; it must be ignored as well.
    std::string other = "hint9";
    dispatchNamedEvent("event_artifact_use_hint", nullptr, &other);
    EXPECT_EQ(services.goods["hint3"].getAmount(), 2u);
    EXPECT_TRUE(theField().getRequests().empty());
}

// Without a possible reaction: the sound "no" and the box, no good taken; "initialize"
// shows the box without the sound.
TEST_F(LandscapeScreen, NoPossibleReactionRefusesTheHint)
{
    // Starting with just these two elements leaves no pair that reacts, unlike the default package
    // of the other tests.
    gameflow::PackageText package("a", "unlocked=\"1\"");
    package.start = {"Air", "Fire"};
    services.goods["hint1"] = testsupport::FakeCommodity(2);
    showScreen({package});
    std::string name = "hint1";
    dispatchNamedEvent("event_artifact_use_hint", nullptr, &name);
    EXPECT_EQ(std::count(screens.sounds.begin(), screens.sounds.end(), "no"), 1);
    ASSERT_EQ(play.boxes.size(), 1u);
    EXPECT_EQ(play.boxes[0].message, "HINT_NO_ELEMENTS_CANT_DO");
    EXPECT_EQ(services.goods["hint1"].getAmount(), 2u);
    command("initialize");
    // The totals tell the two paths apart: "initialize" raises the boxes from 1 to 2 while the
    // count of the sound stays at 1.
    EXPECT_EQ(play.boxes.size(), 2u);
    EXPECT_EQ(std::count(screens.sounds.begin(), screens.sounds.end(), "no"), 1);
}

TEST_F(LandscapeScreen, InitializePlaysAPossiblePairWithoutAGood)
{
    services.goods["hint3"] = testsupport::FakeCommodity(2);
    showScreen();
    // Queues the same kind of combining request as hint 3, but no hint was asked for, so the stock
    // stays at 2.
    command("initialize");
    ASSERT_EQ(theField().getRequests().size(), 1u);
    EXPECT_TRUE(theField().getRequests().front().combine);
    EXPECT_EQ(services.goods["hint3"].getAmount(), 2u);
}

// The end of an episode: the next game of the chain, else "GameOver" for the main chain,
// else back where the episode was started.
TEST_F(LandscapeScreen, NextEpisodeGoesOnOrEnds)
{
    struct Case {
        std::vector<gameflow::PackageText> packages;
        std::string expected;
    };
    // The third argument of PackageText sets the chain; left out, the game belongs to the main
    // chain. The first case has a "next", which decides before the chain is looked at.
    const std::vector<Case> cases = {
        {{gameflow::PackageText("a", "unlocked=\"1\" next=\"b\""), gameflow::PackageText("b", "unlocked=\"1\"")},
         "play_episode b crossfade"},
        {{gameflow::PackageText("a", "unlocked=\"1\"")}, "layout GameOver crossfade"},
        {{gameflow::PackageText("a", "unlocked=\"1\"", "quest")}, "layout back crossfade"},
        {{gameflow::PackageText("a", "unlocked=\"1\"", "arcade")}, "layout back crossfade"},
    };
    for (const Case& c : cases) {
        // Cleared before the screen is shown, so the comparison below also proves that showing it
        // sends no command of its own.
        application.lines.clear();
        showScreen(c.packages);
        command("next_episode");
        EXPECT_EQ(application.lines, std::vector<std::string>{c.expected});
        screen->onHide();
        screen.reset();
    }
}

TEST_F(LandscapeScreen, BadgeFollowsTheNewNotifications)
{
    showScreen();
    auto* badge = dynamic_cast<ZImage*>(screen->findChild("badge", true));
    ASSERT_NE(badge, nullptr);
    // The counts go up and back to 0, so the badge must also be cleared again. A count of 4 takes
    // the third picture, as there is none of its own. The first entry spells out std::pair to give
    // the list its type; the others can then be plain braces.
    for (const auto& [count, picture] :
         {std::pair{0, ""}, {1, "interface/new1.png"}, {2, "interface/new2.png"}, {4, "interface/new3.png"}, {0, ""}}) {
        play.notifications = count;
        frames(1);
        EXPECT_EQ(screen->getBadgeImage(), picture) << count;
    }
}

} // namespace
