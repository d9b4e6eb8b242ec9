/*
 * Runs the layout registry, the screen switcher, modal dialogs and the back key against the
 * layouts file of the project and against small inline registries. Tests with a LayoutManager load
 * or register descriptions first; acquire() then builds or reuses a layout, and its use count
 * decides what release() and the purges leave. The switcher reaches the registry through a
 * RegistryDelegate, so a switch shows up both in the history and in the use counts. Dialogs and
 * delegates live on the stack here, so they are detached before they go out of scope.
 */
#include "ScreenFixture.h"

#include "render/widgets/RectWidget.h"
#include "render/widgets/ZButton.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"

#include <tinyxml.h>

using namespace screentest;

namespace {

using Screens = ScreenFixture;

TEST_F(Screens, RegistryReadsOurLayoutsFile)
{
    LayoutManager manager;
    ASSERT_TRUE(manager.loadConfig(layoutsFile()));
    EXPECT_TRUE(manager.isLandscape());
    EXPECT_EQ(manager.descriptions().at("Options").className, "LayoutOptionsLandscape");
    Layout* menu = manager.acquire("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayoutName(), "MainMenu");
    EXPECT_EQ(menu->getName(), "MainMenu");
    menu->onShow();
    EXPECT_TRUE(menu->isXmlLoaded());
    EXPECT_NE(menu->findChild("title", true), nullptr);
    EXPECT_EQ(menu->getRect(), ofRectangle(0, 0, 1024, 768));
    EXPECT_EQ(menu->getPreloadList(), (std::vector<std::string>{"Options", "PlayMenu"}));
    // A file that places and sizes itself keeps that.
    Layout* page = manager.acquire("GalleryPage");
    page->onShow();
    EXPECT_EQ(page->getRect(), ofRectangle(0, 0, 512, 768));
}

TEST_F(Screens, SwitchingOurScreensWithHistoryAndPreloads)
{
    LayoutManager manager;
    ASSERT_TRUE(manager.loadConfig(layoutsFile()));
    RegistryDelegate delegate(manager, widgets);
    ChangeWidgetController switcher;
    switcher.setDelegate(&delegate);
    // Plays a number of frames of equal length. A frame of 0 ms lets a queued switch start without
    // moving its transition forward.
    auto run = [&](int frames, double ms) {
        for (int i = 0; i < frames; ++i)
            switcher.update(ZTime::fromMilliseconds(ms));
    };
    switcher.change("MainMenu", "");
    run(1, 16);
    // The menu's preload list put the options in use before anybody asked for them.
    EXPECT_EQ(manager.useCount("Options"), 1);
    switcher.change("Options", "crossfade");
    // The zero frame starts the crossfade, so the 250 ms after it are measured from alpha 0: half
    // of the 500 ms fade gives 0.5, within one step of eight-bit alpha.
    run(1, 0);
    run(1, 250);
    Layout* options = manager.find("Options");
    EXPECT_NEAR(options->getAlpha(), 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(widgets.currentLayout, options);
    run(2, 250);
    switcher.change("Interlude", "crossfade2");
    // 20 frames of 50 ms make 1000 ms, well past the 500 ms fade, so the test need not know the
    // exact frame in which the switch ends.
    run(20, 50);
    switcher.change("Credits", "crossfade");
    run(20, 50);
    EXPECT_EQ(switcher.getCurrentName(), "Credits");
    // Interlude was shown between Options and Credits but left no entry, which is why the back()
    // below leads to Options.
    EXPECT_EQ(std::vector<std::string>(switcher.getHistory().begin(), switcher.getHistory().end()),
              (std::vector<std::string>{"MainMenu", "Options", "Credits"}));
    // The screens passed by were released; the interlude is loaded but out of use.
    EXPECT_EQ(manager.find("Interlude"), nullptr);
    EXPECT_EQ(manager.useCount("Interlude"), 0);
    switcher.back("crossfade");
    run(20, 50);
    EXPECT_EQ(switcher.getCurrentName(), "Options");
    switcher.backTo({"MainMenu"}, "");
    run(2, 50);
    EXPECT_EQ(switcher.getCurrentName(), "MainMenu");
    EXPECT_EQ(std::vector<std::string>(switcher.getHistory().begin(), switcher.getHistory().end()),
              std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(delegate.calls.back(), "did MainMenu");
    // The purge drops layouts whose use count is zero; Interlude and Credits were both released
    // when the switcher left them.
    manager.purgeUnused();
    EXPECT_FALSE(manager.isLoaded("Interlude"));
    EXPECT_FALSE(manager.isLoaded("Credits"));
}

TEST_F(Screens, RegistryAttributesAndDuplicates)
{
    struct Case {
        const char* xml;
        bool landscape;
    };
    // A missing aspect means landscape, while 'Landscape' with a capital letter does not: the
    // value is matched with its case.
    const Case cases[] = {
        {"<Layouts><Layout name='A' xml='a.xml'/></Layouts>", true},
        {"<Layouts aspect='portrait'/>", false},
        {"<Layouts aspect='Landscape'/>", false},
    };
    for (const Case& c : cases) {
        LayoutManager manager;
        ASSERT_TRUE(manager.loadConfigText(c.xml));
        EXPECT_EQ(manager.isLandscape(), c.landscape) << c.xml;
    }
    LayoutManager manager;
    ASSERT_TRUE(
        manager.loadConfigText("<Layouts><Layout name='A' xml='first.xml' class='Layout'/>"
                               "<Layout name='A' xml='second.xml' class='Other'/><Layout xml='x.xml'/>"
                               "<Layout name='B' class='crossfade'/><Layout name='C' class='NoSuch'/></Layouts>"));
    // Five elements leave three descriptions: the second A is a duplicate and the one without a
    // name is skipped. The first A wins, so its file stays first.xml.
    EXPECT_EQ(manager.descriptions().size(), 3u);
    EXPECT_EQ(manager.descriptions().at("A").xmlFile, "first.xml");
    // Not a screen class, or unknown: a plain screen named after the description.
    for (const char* name : {"B", "C"}) {
        Layout* layout = manager.acquire(name);
        ASSERT_NE(layout, nullptr);
        // typeid compares the dynamic type, so an object of a class derived from Layout would fail
        // here too.
        EXPECT_EQ(typeid(*layout), typeid(Layout));
        EXPECT_EQ(layout->getLayoutName(), name);
    }
    // A failed acquire must not leave an entry behind under the unknown name.
    EXPECT_EQ(manager.acquire("nobody"), nullptr);
    EXPECT_FALSE(manager.isLoaded("nobody"));
}

TEST_F(Screens, BrokenOrMissingLayoutsFileLeavesNoScreens)
{
    // One text is cut off in the middle of an element, the other is well formed with the wrong
    // root. A failed load also leaves isLandscape() false, although a good file without an aspect
    // gives true.
    for (const char* text : {"<Layouts><Layout name='A'", "<Screens/>"}) {
        LayoutManager manager;
        EXPECT_FALSE(manager.loadConfigText(text));
        EXPECT_EQ(manager.acquire("A"), nullptr);
        EXPECT_FALSE(manager.isLandscape());
    }
    LayoutManager manager;
    EXPECT_FALSE(manager.loadConfig("/no/such/layouts.xml"));
    EXPECT_TRUE(manager.descriptions().empty());
}

TEST_F(Screens, UseCountsAndPurges)
{
    LayoutManager manager;
    manager.registerLayout("A", "", "Layout");
    manager.registerLayout("B", "", "Layout");
    Layout* a = manager.acquire("A");
    // The second acquire returns the same object and raises the count to 2, so the first release
    // still leaves it in use.
    EXPECT_EQ(manager.acquire("A"), a);
    manager.release("A");
    EXPECT_EQ(manager.find("A"), a);
    manager.release("A");
    // find() reports layouts in use, isLoaded() those that still exist: at count 0 the object
    // stays until a purge.
    EXPECT_EQ(manager.find("A"), nullptr);
    EXPECT_TRUE(manager.isLoaded("A"));
    // One release too many keeps the count at 0 instead of making it negative, and an unknown name
    // is ignored.
    manager.release("A");
    EXPECT_EQ(manager.useCount("A"), 0);
    manager.release("unknown");
    manager.purgeUnused();
    EXPECT_FALSE(manager.isLoaded("A"));
    Layout* b = manager.acquire("B");
    manager.acquire("A");
    // A has a use count of 1 at this point and goes all the same: purgeAllExcept() does not spare
    // layouts in use.
    manager.purgeAllExcept(b);
    EXPECT_FALSE(manager.isLoaded("A"));
    EXPECT_EQ(manager.find("B"), b);
    // The aspect event drops the registrations as well: B could be acquired before it and gives
    // null after it.
    Event aspect("system_aspect_changing_event", nullptr);
    EXPECT_FALSE(manager.processEvent(&aspect));
    EXPECT_EQ(manager.acquire("B"), nullptr);
}

// A dialog that records the touches reaching it.
class TouchDialog : public Dialog {
public:
    // Covers the whole screen, so the touches at (10, 10) fall inside each dialog and only their
    // order decides who gets them.
    explicit TouchDialog(const std::string& name) : Dialog(name) { setRect(ofRectangle(0, 0, 1024, 768)); }
    bool touchDown(const ofPoint& point) override
    {
        downs.push_back(point);
        return true;
    }
    void touchUp(const ofPoint&) override { ++ups; }
    std::vector<ofPoint> downs;
    int ups = 0;
};

TEST_F(Screens, DialogsCaptureTouchesTopFirst)
{
    Layout screen;
    auto* button = new RectWidget("under");
    button->setRect(ofRectangle(0, 0, 100, 100));
    screen.addOwnedChild(std::unique_ptr<Widget>(button));
    TouchDialog first("first"), second("second");
    screen.dialogShown(&first, 0);
    // The dialog shown last becomes the last child and so the top one. It alone receives the touch
    // and the release; neither falls through to the first dialog.
    screen.dialogShown(&second, 0);
    EXPECT_EQ(first.getParent(), &screen);
    EXPECT_EQ(screen.getChildren().back(), &second);
    EXPECT_TRUE(screen.touchDown(ofPoint(10, 10)));
    screen.touchUp(ofPoint(10, 10));
    EXPECT_EQ(second.downs.size(), 1u);
    EXPECT_EQ(second.ups, 1);
    EXPECT_TRUE(first.downs.empty());
    EXPECT_TRUE(screen.wasReleaseHandledByChild());
    screen.dialogHidden(&second, 0);
    EXPECT_EQ(second.getParent(), nullptr);
    screen.touchDown(ofPoint(10, 10));
    EXPECT_EQ(first.downs.size(), 1u);
    screen.dialogHidden(&first, 0);
    screen.dialogHidden(&first, 0); // not listed any more: nothing
    screen.dialogHidden(nullptr, 0);
    screen.dialogShown(nullptr, 0);
    EXPECT_TRUE(screen.getModalDialogs().empty());
    // The count stays at 1 because a hidden dialog no longer receives touches.
    screen.touchDown(ofPoint(10, 10));
    EXPECT_EQ(first.downs.size(), 1u);
    // A nested screen never hosts dialogs.
    Widget parent;
    Layout nested;
    parent.addChild(&nested);
    nested.dialogShown(&first, 0);
    EXPECT_EQ(first.getParent(), nullptr);
    EXPECT_TRUE(nested.getModalDialogs().empty());
    // Both widgets are on the stack, so the link between them is undone by hand before they are
    // destroyed.
    nested.removeFromParent();
}

TEST_F(Screens, PendingLayoutIsTakenOnce)
{
    Layout screen;
    screen.setPendingLayout("Shop");
    std::string name;
    screen.takePendingLayout(name);
    EXPECT_EQ(name, "Shop");
    // The name still holds "Shop" here: taking from an empty slot overwrites the argument with an
    // empty string instead of leaving it alone.
    screen.takePendingLayout(name);
    EXPECT_EQ(name, "");
}

TEST_F(Screens, BackKey)
{
    LayoutManager manager;
    ASSERT_TRUE(manager.loadConfig(layoutsFile()));
    struct Case {
        const char* screen;
        const char* current;
        int exitQuestions;
        const char* pressed;
    };
    // PlayMenu comes twice to show that the exit question depends on the current layout name the
    // services report: its button is clicked both times, but the question is asked only when
    // MainMenu is current.
    const Case cases[] = {
        {"MainMenu", "MainMenu", 1, nullptr},   {"PlayMenu", "PlayMenu", 0, "back"},
        {"PlayMenu", "MainMenu", 1, "back"},    {"Options", "Options", 0, "back_main"},
        {"Interlude", "Interlude", 1, nullptr}, {"Credits", "Credits", 0, "back_main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        services.exitQuestions = 0;
        services.currentName = c.current;
        Layout* screen = manager.acquire(c.screen);
        screen->onShow();
        int clicks = 0;
        class Counter : public ZButtonDelegate {
        public:
            explicit Counter(int* n) : m_n(n) { }
            void onButtonClicked(ZButton*) override { ++*m_n; }
            int* m_n;
        } counter(&clicks);
        if (c.pressed)
            dynamic_cast<ZButton*>(screen->findChild(c.pressed, true))->acceptButtonDelegate(&counter);
        EXPECT_TRUE(screen->handleBack());
        EXPECT_EQ(services.exitQuestions, c.exitQuestions);
        EXPECT_EQ(clicks, c.pressed ? 1 : 0);
        // The counter dies with this round while the manager keeps the screen, and PlayMenu is
        // used again in the next case, so the button must let go of the delegate.
        if (c.pressed)
            dynamic_cast<ZButton*>(screen->findChild(c.pressed, true))->acceptButtonDelegate(nullptr);
    }
    // With a dialog of its own up, the screen does nothing.
    Layout* credits = manager.acquire("Credits");
    widgets.currentLayout = credits;
    Dialog dialog("d");
    credits->getDialogManager().enqueue(&dialog, credits, nullptr, 0);
    // An update of zero length is enough to bring the queued dialog up.
    credits->update(ZTime::zero);
    services.exitQuestions = 0;
    EXPECT_FALSE(credits->handleBack());
    EXPECT_EQ(services.exitQuestions, 0);
    // The dialog is a local object, so it is closed before it is destroyed while the screen's
    // dialog manager lives on.
    credits->getDialogManager().closeAll(true);
}

} // namespace
