/*
 * Drives the options services that a frame installs, from purging screens and showing message
 * boxes to tap codes, social log-in and filling element slots. Requests go through the services,
 * and the effects are read back from the frame's switcher, layout manager, dialog manager and
 * message box pool. Screen switches and dialogs take effect only as frames pass, so a test asks,
 * runs a few updates and then checks. The fixture's application and several registries are reached
 * globally, which is why set-up installs them and tear-down clears what would outlast a test.
 */
#include "app/AppOptionsServices.h"
#include "play/slots/ElementSlot.h"

#include "VimbleYorn/ProductServices.h"
#include "app/AppFrame.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/device/DialogDelegate.h"
#include "render/widgets/XmlDocumentCache.h"
#include "render/widgets/ZButton.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"
#include "support/FakeDevice.h"
#include "support/RecordingSocialHandlers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The running game's answers to the options screens, on a frame with screens from a fake
// resource folder.
class AppOptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        metrics.reset();
        // Real and virtual size are equal, so the scale is 64 / 64 = 1 and no letterbox offset
        // enters the coordinates.
        metrics.setScreenSize(64, 64);
        metrics.setVirtualSize(64, 64);
        registerApplicationTypes();
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&app);
        app.setResourceFolder("res");
        app.setAspectFolder("64x64");
        // B and C are separate screens built from one file. A's file names only B for preloading,
        // so C is loaded only when a test asks for it.
        file("layouts.xml", R"(<Layouts>
              <Layout name="A" xml="a.xml"/>
              <Layout name="B" xml="b.xml"/>
              <Layout name="C" xml="b.xml"/>
            </Layouts>)");
        file("a.xml", R"(<Widget preload="B"><Widget name="inside"><Widget name="deeper"/></Widget></Widget>)");
        file("b.xml", R"(<Widget><Widget name="inside"><Widget name="deeper"/></Widget></Widget>)");
        file("message_box/message_box.xml", R"(<Dialog width="40" height="40">
              <Widget name="message_field" width="40" height="20"><Text name="message" width="40" height="20"/></Widget>
              <Button name="left" y="20" width="10" height="10"/>
              <Button name="middle" x="15" y="20" width="10" height="10"/>
              <Button name="right" x="30" y="20" width="10" height="10"/>
              <Button name="close" width="5" height="5"/>
            </Dialog>)");
        // The list is read here, so the files above have to be in place first.
        frame.loadLayouts();
    }
    void TearDown() override
    {
        // The document cache is shared by the whole process; without this, a later test could get
        // a document parsed from this test's files.
        XmlDocumentCache::instance().clear();
        Application::setInstance(nullptr);
        metrics.reset();
    }
    void file(const std::string& name, const std::string& text) { device->setFile("res/aspect/64x64/" + name, text); }
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            frame.updateScreens(ZTime::fromMilliseconds(16));
    }
    // Advances dialogs only; the screens stand still meanwhile. An enqueued box gets its parent,
    // and a closed one loses it, during these frames.
    void dialogs(int frames = 4)
    {
        for (int i = 0; i < frames; ++i)
            frame.updateDialogs(ZTime::fromMilliseconds(16));
    }

    ScreenMetrics& metrics = ScreenMetrics::instance();
    testsupport::FakeDevice* device = nullptr;
    // The order matters: the frame is built from the application and the options reference is
    // taken from the frame, so each needs the one before it. Destruction runs the other way, and
    // the frame ends before its application.
    Application app;
    AppFrame frame{app, false};
    AppOptionsServices& options = frame.getOptionsServices();
};

TEST_F(AppOptions, AreTheInstalledServices)
{
    EXPECT_EQ(&OptionsServices::instance(), static_cast<OptionsServices*>(&options));
    EXPECT_NE(options.getCheatManager(), nullptr);
}

// Regression: after the landscape language change kept only the options screen, the
// switcher's preload list still held widgets of the deleted screens.
TEST_F(AppOptions, KeepingOneScreenLeavesNothingPointingAtTheOthers)
{
    app.changeLayout("A", "");
    settle();
    Layout* a = frame.getLayoutManager()->find("A");
    ASSERT_NE(a, nullptr);
    // B comes in through A's own preload attribute, C through this direct call, so the purge meets
    // both kinds.
    ASSERT_NE(frame.getSwitcher().preload("C"), nullptr);
    ASSERT_GT(frame.getSwitcher().preloadCount(), 0u);
    Layout* c = frame.getLayoutManager()->find("C");
    // Makes the registry hold a pointer to a screen about to be deleted; the purge has to drop
    // this entry while keeping "cur_layout", which points at the kept screen.
    CommandHandlerRegistry::instance().registerHandler("cur_sublayout", c);

    options.purgeScreensExcept(a);
    EXPECT_EQ(frame.getSwitcher().preloadCount(), 0u);
    EXPECT_TRUE(frame.getLayoutManager()->isLoaded("A"));
    EXPECT_FALSE(frame.getLayoutManager()->isLoaded("B"));
    EXPECT_FALSE(frame.getLayoutManager()->isLoaded("C"));
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_sublayout"), nullptr);
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("cur_layout"), a);
    // The frames go on; the screens come back when asked for.
    settle();
    // B was deleted, so this loads it afresh from its description. Going back then shows that the
    // history survived the purge too.
    app.changeLayout("B", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "B");
    app.changeLayout("back", "");
    settle();
    EXPECT_EQ(frame.currentScreenName(), "A");
}

TEST_F(AppOptions, UnusedScreensGoWithThePreloads)
{
    app.changeLayout("A", "");
    settle();
    app.changeLayout("C", "");
    settle();
    // C is the current screen and stays. A was visited but is no longer shown, so it goes, and the
    // B it had preloaded leaves the switcher's list.
    options.purgeUnusedScreens();
    EXPECT_EQ(frame.getSwitcher().preloadCount(), 0u);
    EXPECT_FALSE(frame.getLayoutManager()->isLoaded("A"));
    EXPECT_TRUE(frame.getLayoutManager()->isLoaded("C"));
}

// Keeps one result and one tag for each closed dialog, in closing order, so equal indices belong
// together. A dialog that is no message box is recorded as -1.
class Closed : public DialogDelegate {
public:
    void dialogClosed(Dialog* dialog, unsigned tag) override
    {
        auto* box = dynamic_cast<ZMessageBox*>(dialog);
        results.push_back(box != nullptr ? box->getResult() : -1);
        tags.push_back(tag);
    }
    std::vector<int> results;
    std::vector<unsigned> tags;
};

TEST_F(AppOptions, MessageBoxesComeFromThePoolOverTheScreen)
{
    app.changeLayout("A", "");
    settle();
    Closed delegate;
    ZMessageBox* box = options.showMessageBox(&delegate, 7, "QUESTION", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(frame.getMessageBoxManager().inUseCount(""), 1u);
    // Text 0 is the message and the other keys are button places: 1 left, 2 middle, 3 right. Two
    // labels give mode 2 and fill 1 and 3; the single label further down gives mode 1 and fills 2.
    EXPECT_EQ(box->getButtonMode(), 2);
    EXPECT_EQ(box->getTexts(),
              (std::map<int, std::string>{{0, "QUESTION"}, {1, "MESSAGEBOX_YES"}, {3, "MESSAGEBOX_NO"}}));
    dialogs();
    EXPECT_EQ(box->getParent(), &frame.rootWidget());
    box->onButtonClicked(box->getButton("left"));
    dialogs();
    EXPECT_EQ(box->getParent(), nullptr);
    // The left button's result is 1, the same number as its text key, and the tag 7 given at the
    // start comes back with it.
    EXPECT_EQ(delegate.results, (std::vector<int>{1}));
    EXPECT_EQ(delegate.tags, (std::vector<unsigned>{7}));

    ZMessageBox* single = options.showMessageBox(nullptr, 0, "+10000", "DISMISS", "");
    EXPECT_EQ(single->getButtonMode(), 1);
    EXPECT_EQ(single->getTexts(), (std::map<int, std::string>{{0, "+10000"}, {2, "DISMISS"}}));
    frame.getDialogManager().closeAll(true);
    // Before start-up has completed a hidden box does not go back to the pool by itself.
    frame.getMessageBoxManager().release(box);
    frame.getMessageBoxManager().release(single);
    EXPECT_EQ(frame.getMessageBoxManager().inUseCount(""), 0u);
}

TEST_F(AppOptions, ABoxMadeByTheCallerIsKeptUntilItClosed)
{
    app.changeLayout("A", "");
    settle();
    Closed delegate;
    auto made = std::make_unique<ZMessageBox>();
    // The plain pointer is taken before the move, since afterwards the services own the box and
    // the unique pointer here is empty.
    ZMessageBox* box = made.get();
    options.setupMessageBox(std::move(made), &delegate, 3);
    EXPECT_EQ(options.ownedBoxCount(), 1u);
    dialogs();
    ASSERT_EQ(box->getParent(), &frame.rootWidget());
    box->close();
    dialogs();
    // Closing without a button gives 4, a value apart from the left button's 1.
    EXPECT_EQ(delegate.results, (std::vector<int>{4}));
    EXPECT_EQ(delegate.tags, (std::vector<unsigned>{3}));
    // A null box adds nothing to the count, and by the end of this call the closed box has been
    // let go: 1 becomes 0.
    options.setupMessageBox(nullptr, nullptr, 0);
    EXPECT_EQ(options.ownedBoxCount(), 0u);
}

void countRun();
// The tap code table takes a plain function pointer, which can carry no state, so the runs are
// counted in a global that the test sets to zero before use.
int g_runs = 0;
void countRun()
{
    ++g_runs;
}

TEST_F(AppOptions, TheProductsTapCodesJoinTheTable)
{
    CheatManager& cheats = *options.getCheatManager();
    const std::size_t before = cheats.size();
    ProductServices::instance().addTapCode("1243", &countRun);
    // With cheats disabled the table stays empty even after a code is added, and the remaining
    // checks would not apply.
    if (!CheatManager::enabled()) {
        EXPECT_EQ(cheats.size(), 0u);
        return;
    }
    EXPECT_TRUE(cheats.hasCode(CheatManager::makeCode({1, 2, 4, 3})));
    // A letter, three digits, five digits and no digits are each refused, and so is the
    // well-formed "5555" because it has no function. Only "1243" counts, hence a growth of exactly
    // one.
    for (const char* bad : {"12a3", "123", "12345", ""})
        options.addProductTapCode(bad, &countRun);
    options.addProductTapCode("5555", nullptr);
    EXPECT_EQ(cheats.size(), before + 1);
    g_runs = 0;
    cheats.check({1, 2, 4, 3}, CheatManager::key());
    EXPECT_EQ(g_runs, 1);
}

TEST_F(AppOptions, TheHostHasNoSocialLogInAndNoPush)
{
    std::vector<std::string> answers;
    // The failure is reported before the call returns, as no frame runs in between; the callback
    // can thus safely refer to the local list.
    options.connectSocial("facebook", [&answers](const std::string& network, bool failed, const std::string&) {
        answers.push_back(network + (failed ? " failed" : " connected"));
    });
    EXPECT_EQ(answers, (std::vector<std::string>{"facebook failed"}));
    EXPECT_FALSE(options.isSocialConnected("facebook"));
    EXPECT_FALSE(options.hasRemoteNotificationManager());
}

// With a handler for the network, the log-in goes through the share helper's queue and its
// answer comes back; the connection and the log-out are the handler's.
TEST_F(AppOptions, SocialLogInGoesThroughTheNetworksHandler)
{
    testsupport::RecordingSocialHandlers handlers({"facebook"});
    // Holding the start keeps the log-in pending, which separates asking from answering. The
    // network is already listed as connected, yet no answer comes until the held start is
    // released.
    handlers.holdStarts = true;
    handlers.connected = {"facebook"};
    std::vector<std::string> answers;
    options.connectSocial("facebook", [&answers](const std::string& network, bool failed, const std::string&) {
        answers.push_back(network + (failed ? " failed" : " connected"));
    });
    ASSERT_EQ(handlers.started.size(), 1u);
    EXPECT_EQ(handlers.started[0].action, "connect");
    EXPECT_TRUE(answers.empty()) << "the log-in is under way";
    ASSERT_TRUE(handlers.releaseOne(0));
    EXPECT_EQ(answers, (std::vector<std::string>{"facebook connected"}));
    EXPECT_TRUE(options.isSocialConnected("facebook"));
    options.logOutSocial("facebook");
    EXPECT_EQ(handlers.logouts, std::vector<std::string>{"facebook"});
}

TEST_F(AppOptions, OnlyAnElementSlotTakesAPicture)
{
    ElementSlot place("place0");
    auto holder = std::make_unique<Widget>("element");
    Widget* element = place.addOwnedChild(std::move(holder));
    EXPECT_TRUE(options.setSlotElement(&place, std::make_unique<Widget>("Air")));
    // Setting a second picture replaces the first instead of joining it, so the holder keeps one
    // child. A null picture is accepted as well and empties the slot.
    EXPECT_TRUE(options.setSlotElement(&place, std::make_unique<Widget>("Fire")));
    ASSERT_EQ(element->getChildren().size(), 1u) << "the first picture went";
    EXPECT_EQ(place.getElementWidget()->getName(), "Fire");
    EXPECT_TRUE(options.setSlotElement(&place, nullptr));
    EXPECT_TRUE(place.isEmpty());

    // A place that holds its slot as a child.
    Widget place1("place1");
    // Here the place itself is a plain widget and the slot lies one level below; the picture still
    // has to land in the inner slot's "element" holder.
    auto* inner = static_cast<ElementSlot*>(place1.addOwnedChild(std::make_unique<ElementSlot>("slot")));
    inner->addOwnedChild(std::make_unique<Widget>("element"));
    EXPECT_TRUE(options.setSlotElement(&place1, std::make_unique<Widget>("Earth")));
    ASSERT_NE(inner->getElementWidget(), nullptr);
    EXPECT_EQ(inner->getElementWidget()->getName(), "Earth");

    Widget plain("place2");
    // With no slot in the place or among its children the call answers false and attaches nothing.
    // A null place is refused the same way.
    EXPECT_FALSE(options.setSlotElement(&plain, std::make_unique<Widget>("Air")));
    EXPECT_TRUE(plain.getChildren().empty());
    EXPECT_FALSE(options.setSlotElement(nullptr, nullptr));
}

} // namespace
