/*
 * Tests a pane switcher, a screen that opens sub-screens in its own container, and the globally
 * installed wait screen, all on layouts loaded from the test resources. Panes are switched through
 * the registered command handler, by showPane or by a named event. A switch needs updates of the
 * screen to finish, so a test lets frames run before it looks at the current pane and the attached
 * children. The sub-screen tests follow use counts, the command handler and hidden widgets through
 * opening, hiding and purging. The wait screen tests follow ownership, because the installed
 * object is shared by the whole process and is deleted when it is hidden or replaced.
 */
#include "ScreenFixture.h"

#include "animation/EffectorWidgetAlpha.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "render/widgets/containers/ScrollView.h"
#include "screens/Layout.h"
#include "screens/LayoutCustomChangeWidget.h"
#include "screens/LayoutManager.h"
#include "screens/PaneControllerWidget.h"
#include "screens/WaitScreen.h"
#include "support/EventCounter.h"

using namespace screentest;

namespace {

constexpr ZTime kFrame = ZTime::fromMilliseconds(50.0);

// Shows the "Panes" screen and keeps plain pointers into it. The screen is acquired from the
// layouts member, so neither pointer may be used once that registry is gone.
class Panes : public ScreenFixture {
protected:
    // The base runs first: it registers the widget and screen classes the config needs and sets up
    // the application whose aspect path layoutsFile() reads.
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
        screen = layouts.acquire("Panes");
        screen->onShow();
        // The cast gives null both when "left" is missing and when it is another kind of widget,
        // so the single assert below covers both.
        panes = dynamic_cast<PaneControllerWidget*>(screen->findChild("left", true));
        ASSERT_NE(panes, nullptr);
    }
    // Runs 30 frames of 50 ms, 1.5 s in all, which lets any switch started in these tests end
    // before the results are read.
    void settle()
    {
        for (int i = 0; i < 30; ++i)
            screen->update(kFrame);
    }
    // Names of the switcher's direct children, in child order. A settled switcher has just its
    // current pane here, a running switch has two.
    std::vector<std::string> attached() const
    {
        std::vector<std::string> names;
        for (Widget* child : panes->getChildren())
            names.push_back(child->getName());
        return names;
    }
    // Looks the handler up on each call, since it is registered only while the screen is shown.
    // False therefore means either a refused command or no handler at all.
    bool command(const std::vector<std::string>& params)
    {
        CommandHandler* handler = CommandHandlerRegistry::instance().handler("left_panes");
        return handler && handler->processCommand("change", params);
    }

    // As a member of the derived fixture it is destroyed before the base's services and
    // application, but after TearDown has already cleared the application instance.
    LayoutManager layouts;
    Layout* screen = nullptr;
    PaneControllerWidget* panes = nullptr;
};

TEST_F(Panes, FirstPaneChangeWithTransitionAndBack)
{
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "A");
    EXPECT_EQ(attached(), std::vector<std::string>{"A"});
    ASSERT_TRUE(command({"C", "crossfade"}));
    screen->update(kFrame);
    screen->update(ZTime::fromMilliseconds(250));
    // Mid-transition both panes are attached, touches are refused and requests dropped.
    EXPECT_EQ(attached(), (std::vector<std::string>{"A", "C"}));
    // Half faded in after one frame and 250 ms. The tolerance is one step of an alpha stored in 8
    // bits.
    EXPECT_NEAR(panes->findPane("C")->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_FALSE(panes->touchDown(ofPoint(10, 10)));
    // Asked for in the middle of the switch, B must leave no trace: C is still the pane reached,
    // and going back from it leads to A.
    panes->showPane("B", "");
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
    EXPECT_EQ(attached(), std::vector<std::string>{"C"});
    // "back" goes in the place of a pane name, through the same "change" command.
    EXPECT_TRUE(command({"back"}));
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "A");
    EXPECT_FALSE(command({}));
}

// Actions targeting a pane switcher and a scroll view while their screen is shown twice:
// the reference leaves nothing in their children, so the switcher's panes stay its own
// and the action keeps its target instead of falling back to the screen.
TEST_F(Panes, ActionTargetsSurviveTheScreenShownTwice)
{
    // The screen takes ownership and the pointer is only borrowed. The row added next is expected
    // in the scroll view's content widget, which is why getContent() is counted further down.
    auto* list = dynamic_cast<ScrollView*>(screen->addOwnedChild(std::make_unique<ScrollView>("list")));
    ASSERT_NE(list, nullptr);
    list->addOwnedChild(std::make_unique<Widget>("row"));
    // Both effectors are made before the screen is hidden, so they hold their targets through two
    // rounds of hiding and showing.
    EffectorWidgetAlpha onPanes(panes, 0.0f, 1.0f, 0.0f, 1.0f);
    EffectorWidgetAlpha onList(list, 0.0f, 1.0f, 0.0f, 1.0f);
    settle();
    for (int shown = 0; shown < 2; ++shown) {
        screen->onHide();
        // Hiding puts all five panes back as children. Showing then leaves only the current one
        // attached, while findPane still finds the detached ones.
        EXPECT_EQ(panes->getChildren().size(), 5u) << shown;
        screen->onShow();
        settle();
        EXPECT_EQ(attached(), std::vector<std::string>{"A"}) << shown;
        EXPECT_NE(panes->findPane("B"), nullptr);
        EXPECT_NE(panes->findPane("C"), nullptr);
        EXPECT_EQ(list->getContent()->getChildren().size(), 1u);
        EXPECT_EQ(onPanes.getTarget(), panes);
        EXPECT_EQ(onList.getTarget(), list);
    }
    // Half a second brings each target to half alpha. An effector that had fallen back to the
    // screen would fade the screen instead, which the last check would catch.
    onPanes.update(ZTime::fromSeconds(0.5));
    onList.update(ZTime::fromSeconds(0.5));
    EXPECT_NEAR(panes->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR(list->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_NEAR(screen->getAlpha(), 1.0f, 1.0f / 255.0f);
}

// Asking for C twice changes nothing. Asking for B twice returns to the pane shown before it,
// which is C and not the first pane A.
TEST_F(Panes, ShowingTheCurrentPaneGoesBackOnlyWhenItToggles)
{
    settle();
    panes->showPane("C", "");
    settle();
    panes->showPane("C", "");
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
    panes->showPane("B", "");
    settle();
    panes->showPane("B", ""); // "toggle" set: back to C
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
}

TEST_F(Panes, HintPanes)
{
    settle();
    // Made before the pane is asked for, so an event sent at any point of the switch is counted.
    testsupport::EventCounter hints("event_open_hint_dialog");
    panes->showPane("hints", "");
    settle();
    EXPECT_EQ(hints.count, 1);
    panes->showPane("hint1", "crossfade");
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "hint1");
    // Re-shown at once, no switch running.
    panes->showPane("hint1", "crossfade");
    // Checked without letting frames run, as a switch started by the second request would still be
    // busy here.
    EXPECT_FALSE(panes->isBusy());
    EXPECT_EQ(panes->getCurrentPane(), "hint1");
}

// The kind of the parameter decides what happens. A JSON object with a page name or a list of
// texts switches the pane; an empty object, a bare text, a number, no parameter or an empty list
// leave it alone.
TEST_F(Panes, EventsSwitchOnlyWithAListOfTextsOrAJsonPage)
{
    settle();
    Json page(R"({"page":"B"})");
    dispatchNamedEvent("event_show_pane", nullptr, &page);
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "B");
    Json empty;
    dispatchNamedEvent("event_show_pane", nullptr, &empty);
    std::string text = "C";
    dispatchNamedEvent("event_show_pane", nullptr, &text); // another kind: ignored
    std::int32_t number = 2;
    dispatchNamedEvent("event_show_pane", nullptr, &number);
    dispatchNamedEvent("event_show_pane", nullptr);
    // One wait serves all the ignored events above: had one of them started a switch, it would be
    // over by now and B would no longer be current.
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "B");
    // Same order as the parameters of the "change" command: the pane first, then the transition.
    std::vector<std::string> list{"C", "crossfade"};
    dispatchNamedEvent("event_show_pane", nullptr, &list);
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
    // There is no first text to read in an empty list, so the size has to be looked at before the
    // pane name is taken.
    std::vector<std::string> none;
    dispatchNamedEvent("event_show_pane", nullptr, &none);
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
}

TEST_F(Panes, HidingReattachesAllPanesAndShowingKeepsTheLastOne)
{
    settle();
    panes->showPane("C", "");
    settle();
    screen->onHide();
    EXPECT_EQ(panes->getChildren().size(), 5u);
    // The handler goes when the screen is hidden, so a command cannot reach a switcher that is not
    // on show.
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("left_panes"), nullptr);
    screen->onShow();
    settle();
    EXPECT_EQ(panes->getCurrentPane(), "C");
    EXPECT_EQ(attached(), std::vector<std::string>{"C"});
}

// ---- sub-screens

class SubScreens : public ScreenFixture {
protected:
    // Hands the gallery the fixture's own registry, so sub-screens are acquired and counted where
    // the tests can see them. Recorded screen changes and queued messages are read from this
    // object, not from the base's services.
    class Services : public FakeScreenServices {
    public:
        LayoutManager* layoutManager() override { return manager; }
        LayoutManager* manager = nullptr;
    };
    void SetUp() override
    {
        ScreenFixture::SetUp();
        ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
        // Set before the gallery is acquired and shown, as the pointer is null until then.
        subServices.manager = &layouts;
        gallery = dynamic_cast<LayoutCustomChangeWidget*>(layouts.acquire("Gallery"));
        ASSERT_NE(gallery, nullptr);
        gallery->onShow();
        shelf = gallery->findChild("shelf", true);
        // A widget on this list is invisible while a sub-screen is open. Hiding the gallery makes
        // it visible again and empties the list.
        gallery->addHiddenWidget(shelf);
    }
    Services subServices;
    LayoutManager layouts;
    LayoutCustomChangeWidget* gallery = nullptr;
    Widget* shelf = nullptr;
};

// The second round opens the page while the first round's is still open. The count must stay at 1,
// otherwise the single release on hiding could not bring it to 0.
TEST_F(SubScreens, OnRightAndOnLeftOpenASubScreenInTheContainer)
{
    for (const char* command : {"on_right", "on_left"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(gallery->processCommand(command, {"GalleryPage", "right_side"}));
        Layout* page = layouts.find("GalleryPage");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getParent(), gallery->findChild("right_side", true));
        // The open page itself answers commands sent to "cur_sublayout".
        EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), page);
        EXPECT_FALSE(shelf->isVisible());
        EXPECT_EQ(layouts.useCount("GalleryPage"), 1);
        EXPECT_EQ(gallery->getCurrentSubScreen(), "GalleryPage");
    }
    gallery->onHide();
    EXPECT_EQ(layouts.useCount("GalleryPage"), 0);
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), nullptr);
    EXPECT_TRUE(shelf->isVisible());
    EXPECT_TRUE(gallery->getHiddenWidgets().empty());
}

TEST_F(SubScreens, RegistryMayDeleteTheSubScreenFirst)
{
    // Deleted before the gallery by the registry (names in order), the sub-screen leaves
    // its container; the gallery then goes without touching it.
    layouts.registerLayout("AAPage", "layouts/screens/gallery_page.xml", "Layout");
    gallery->processCommand("on_right", {"AAPage", "right_side"});
    // Shows that the page really was in the container, so that finding it empty after the purge
    // proves the page removed itself.
    ASSERT_EQ(gallery->findChild("right_side", true)->getChildren().size(), 1u);
    // The gallery is spared and can still be looked at, while the page is deleted although the
    // gallery has it open.
    layouts.purgeAllExcept(gallery);
    EXPECT_TRUE(gallery->findChild("right_side", true)->getChildren().empty());
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), nullptr);
}

// True says only that the command was taken, not that a page was opened: a lone page name and an
// unknown page both return true. No parameters or an unknown command return false.
TEST_F(SubScreens, ParametersAreCheckedBeforeUse)
{
    EXPECT_FALSE(gallery->processCommand("on_right", {}));
    // Only a sub-screen: acquired and counted, but put nowhere.
    EXPECT_TRUE(gallery->processCommand("on_right", {"GalleryPage"}));
    EXPECT_EQ(layouts.find("GalleryPage")->getParent(), nullptr);
    // An undescribed sub-screen leaves the container empty and no handler.
    EXPECT_TRUE(gallery->processCommand("on_right", {"Nothing", "right_side"}));
    EXPECT_TRUE(gallery->findChild("right_side", true)->getChildren().empty());
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), nullptr);
    EXPECT_FALSE(gallery->processCommand("other", {}));
}

// With no earlier sub-screen to return to, the request is passed on as a change of the
// application's screen, and the queued "artifact_open_info" message is dropped on the way.
TEST_F(SubScreens, BackWithoutHistoryChangesTheApplicationScreen)
{
    subServices.queue.addMessage("artifact_open_info", "x");
    gallery->processCommand("on_right", {"GalleryPage", "right_side"});
    EXPECT_TRUE(gallery->processCommand("back", {}));
    EXPECT_EQ(subServices.layoutChanges, std::vector<std::string>{"back/"});
    EXPECT_FALSE(subServices.queue.hasMessages("artifact_open_info"));
    gallery->onHide();
    EXPECT_EQ(layouts.useCount("GalleryPage"), 0);
}

// ---- wait screens

class WaitScreens : public ScreenFixture {
protected:
    // The installed wait screen outlives a test body, so it is removed here, while the application
    // and the services still exist.
    void TearDown() override
    {
        WaitScreen::set(nullptr);
        ScreenFixture::TearDown();
    }
};

// Adds one to the caller's counter when deleted. The counter must outlive the object, so a test
// with a local counter has to get rid of the wait screen before it returns.
class CountedWaitScreen : public CloudSaveWaitScreen {
public:
    explicit CountedWaitScreen(int* deleted) : m_deleted(deleted) { }
    ~CountedWaitScreen() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(WaitScreens, AttachedCentredAndDetached)
{
    Layout screen;
    // showScreen attaches its widgets to whatever the widget services call the current layout, so
    // this has to be set first.
    widgets.currentLayout = &screen;
    auto owned = std::make_unique<ChangeLangWaitScreen>();
    // Ownership moves to WaitScreen::set just below. This pointer stays good only until hideScreen
    // deletes the object.
    ChangeLangWaitScreen* wait = owned.get();
    wait->getWaitingPicture().setRect(ofRectangle(0, 0, 64, 32));
    WaitScreen::set(std::move(owned));
    WaitScreen::get()->showScreen();
    EXPECT_EQ(wait->getBackdrop().getParent(), &screen);
    EXPECT_EQ(wait->getWaitingPicture().getParent(), &screen);
    EXPECT_EQ(wait->getBackdrop().getZOrder(), BackdropWaitScreen::kZ);
    EXPECT_EQ(screen.getChildren().back(), &wait->getWaitingPicture());
    EXPECT_NEAR(wait->getBackdrop().getAlpha(), 0.7f, 1.0f / 255.0f);
    EXPECT_EQ(wait->getBackdrop().getRect(), ofRectangle(0, 0, 1024, 768));
    // A reference into the wait screen, so it must be read before hideScreen. For a picture that
    // stays 64 x 32 the centre gives x = (1024 - 64) / 2 = 480 and y = (768 - 32) / 2 = 368.
    const ofRectangle& picture = wait->getWaitingPicture().getRect();
    EXPECT_FLOAT_EQ(picture.x, (1024 - picture.width) / 2);
    EXPECT_FLOAT_EQ(picture.y, (768 - picture.height) / 2);
    WaitScreen::get()->hideScreen();
    EXPECT_EQ(WaitScreen::get(), nullptr);
    EXPECT_TRUE(screen.getChildren().empty());
}

TEST_F(WaitScreens, InstallingDeletesThePreviousAndDisabledDoesNothing)
{
    int deleted = 0;
    WaitScreen::set(std::make_unique<CountedWaitScreen>(&deleted));
    WaitScreen::set(std::make_unique<CountedWaitScreen>(&deleted));
    EXPECT_EQ(deleted, 1);
    // While disabled, showing attaches nothing and hiding keeps the object installed. Once enabled
    // again, hiding deletes it, which brings the counter from 1 to 2.
    services.waitDisabled = true;
    Layout screen;
    widgets.currentLayout = &screen;
    WaitScreen::get()->showScreen();
    EXPECT_TRUE(screen.getChildren().empty());
    WaitScreen::get()->hideScreen();
    EXPECT_NE(WaitScreen::get(), nullptr);
    services.waitDisabled = false;
    WaitScreen::get()->hideScreen();
    EXPECT_EQ(WaitScreen::get(), nullptr);
    EXPECT_EQ(deleted, 2);
}

} // namespace

namespace {

// Counts the time its updates bring.
class Clocked : public Widget {
public:
    // Adds the time on every call, so a second update in the same frame shows up as extra time.
    void update(const ZTime& dt) override
    {
        elapsed += dt.milliseconds();
        Widget::update(dt);
    }
    double elapsed = 0.0;
};

// Regression: a pane was updated by the tree and by the switcher, so it aged twice a frame.
TEST_F(Panes, ThePaneShownAgesOnceAFrame)
{
    settle();
    auto* pane = panes->findPane(panes->getCurrentPane());
    ASSERT_NE(pane, nullptr);
    auto* clock = new Clocked();
    // The flag hands the bare new over to the pane, which then deletes the clock with its other
    // owned children.
    clock->setOwnedByParent(true);
    pane->addChild(clock, 0, true);
    for (int i = 0; i < 4; ++i)
        screen->update(kFrame);
    // Four frames of 50 ms make 200 ms. A pane updated twice a frame would show 400.
    EXPECT_DOUBLE_EQ(clock->elapsed, 4 * kFrame.milliseconds());
}

} // namespace
