/*
 * Drives an Application through its start, frame updates, touches, focus changes and language
 * reloads, with a fake device, fake services and a manual clock. RecordingFrame and UpdateCounter
 * write into one shared list, so the order of drawing-side steps and the goods load can be
 * compared, while Heard collects events from the bus. A start is firstStageSetup followed by
 * backgroundSetup; it leaves callbacks in a queue, which later updates or direct run() calls work
 * off. The SetupQueue test checks that queue's time budget on its own.
 */
#include "core/app/Application.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/time/Clock.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using testsupport::FakeApplicationServices;
using testsupport::FakeDevice;

namespace {

// Writes every call the Application makes on its drawing side into one list.
class RecordingFrame : public ApplicationFrame {
public:
    // Calls are kept in order across all kinds, so tests compare sequences and not just counts.
    // Tests clear the list when earlier steps should not count.
    std::vector<std::string> calls;
    // This and the next fields are the answers the Application gets when it asks about the frame's
    // state; tests set them directly, without building real screens or dialogs.
    bool rootChildren = false;
    bool busy = false;
    bool screen = false;
    std::string screenName;

    void createImageManager() override { calls.push_back("createImageManager"); }
    void chooseAspect() override { calls.push_back("chooseAspect"); }
    void chooseImageSet() override { calls.push_back("chooseImageSet"); }
    void loadShrinkList() override { calls.push_back("loadShrinkList"); }
    void loadFonts() override { calls.push_back("loadFonts"); }
    void loadLayouts() override { calls.push_back("loadLayouts"); }
    void loadSounds(const Config*) override { calls.push_back("loadSounds"); }
    void loadGameFlow() override { calls.push_back("loadGameFlow"); }
    void reloadFonts(const std::string&, const std::string&) override { calls.push_back("reloadFonts"); }
    void loadGroupImages() override { calls.push_back("loadGroupImages"); }
    void updateScreens(const ZTime&) override { calls.push_back("updateScreens"); }
    void updateRoot(const ZTime&) override { calls.push_back("updateRoot"); }
    void draw() override { calls.push_back("draw"); }
    // The prefix and the phase make one word, such as rootDown or rootMultiUp, so that single and
    // multiple touches to the root and to the screen can be told apart in the list.
    void rootTouch(TouchPhase phase, const ofPoint&) override { calls.push_back("root" + name(phase)); }
    void rootTouches(TouchPhase phase, const TouchMap&) override { calls.push_back("rootMulti" + name(phase)); }
    bool rootHasChildren() const override { return rootChildren; }
    bool screensBusy() const override { return busy; }
    bool hasCurrentScreen() const override { return screen; }
    void screenTouch(TouchPhase phase, const ofPoint&) override { calls.push_back("screen" + name(phase)); }
    void screenTouches(TouchPhase phase, const TouchMap&) override { calls.push_back("screenMulti" + name(phase)); }
    std::string currentScreenName() const override { return screenName; }
    // Only the screen's name is recorded; the second argument is dropped, so the tests cannot tell
    // requests apart by it.
    void requestScreen(const std::string& n, const std::string&) override { calls.push_back("request " + n); }
    void screenLostFocus() override { calls.push_back("screenLostFocus"); }
    void screenGotFocus() override { calls.push_back("screenGotFocus"); }
    // Answers false, so a test can see that the screen's refusal is what onBack hands back.
    bool screenBack() override
    {
        calls.push_back("screenBack");
        return false;
    }
    bool purgeUnused() override
    {
        calls.push_back("purgeUnused");
        return true;
    }

    static std::string name(TouchPhase phase)
    {
        switch (phase) {
        case TouchPhase::Down:
            return "Down";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Up:
            return "Up";
        case TouchPhase::Cancelled:
            return "Cancelled";
        }
        return "";
    }
};

class UpdateCounter : public FakeApplicationServices {
public:
    int managerUpdates = 0;
    int configRequests = 0;
    // The goods load goes into the frame's list, to be ordered among the frame's steps.
    std::vector<std::string>* log = nullptr;
    // Counts and then passes the call on to the base class, which requestConfig below does not do.
    void updateManagers(const ZTime& dt) override
    {
        ++managerUpdates;
        FakeApplicationServices::updateManagers(dt);
    }
    void loadCommodities(const std::string& shopFolder, bool clear) override
    {
        // The log must be set before a goods load, as the pointer is used unchecked; the fixture's
        // SetUp does this. The word clear is added only when the flag is set, so an exact match
        // also proves the flag was off.
        log->push_back("loadCommodities " + shopFolder + (clear ? " clear" : ""));
    }
    void requestConfig() override { ++configRequests; }
};

// Listens to the given event names for as long as it lives. It has to be created before the action
// under test, because it hears only what is sent afterwards.
class Heard : public EventListener {
public:
    explicit Heard(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            listen(n);
    }
    // Leaves the bus before the object is gone, so that no later event reaches a destroyed
    // listener.
    ~Heard() override { unlistenAll(); }
    std::vector<std::string> events;
    std::vector<std::string> progress;
    bool processEvent(Event* event) override
    {
        events.push_back(event->name);
        // The parameter may have been stored as const Json or as plain Json, and the two types are
        // asked for one after the other. Events with neither add a name but no progress value, so
        // the two lists can differ in length.
        if (const Json* json = event->paramAs<const Json>())
            progress.push_back(json->get("val").toString());
        else if (const Json* json2 = event->paramAs<Json>())
            progress.push_back(json2->get("val").toString());
        return false;
    }
};

class ApplicationStagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Services and frame write into the same list, which is what lets a test see the goods
        // load between two frame steps.
        services.log = &frame.calls;
        app.setServices(&services);
        app.setFrame(&frame);
        app.setResourceFolder("/app");
        app.setDocumentsFolder("/var/docs");
        Application::setInstance(&app);
    }
    void TearDown() override
    {
        // The Application is a member of the fixture and dies with it, so the global pointer is
        // cleared first.
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // Both stages, as the shell runs them (the background one here on the test's thread).
    void start()
    {
        // The order matters: the first stage creates the config and counts the session, and the
        // background stage later writes them to disk.
        app.firstStageSetup();
        app.backgroundSetup();
    }

    // Members are built from top to bottom and destroyed in reverse, so clock, device, services
    // and frame exist before the Application that uses them and outlive it.
    ManualClock clock;
    FakeDevice& device = FakeDevice::install();
    UpdateCounter services;
    RecordingFrame frame;
    Application app;
};

// A queue owner whose callbacks take a set time on the manual clock.
class TimedQueue : public SetupQueue<TimedQueue> {
public:
    // Must be set before a callback runs, since take() advances it without a check.
    ManualClock* clock = nullptr;
    std::vector<int> ran;
    std::vector<bool> emptyWhileRunning;
    // The three callbacks differ in duration and in the number they leave: slow takes 20 ms and
    // records 1, quick 5 ms and 2, last 1 ms and 3.
    void slow() { take(20, 1); }
    void quick() { take(5, 2); }
    void last() { take(1, 3); }

private:
    void take(int ms, int id)
    {
        // Asked while the callback is still running: the queue must remove an entry only after its
        // call returned, so that isEmpty() does not report the setup as finished too early.
        emptyWhileRunning.push_back(isEmpty());
        clock->advance(ms);
        ran.push_back(id);
    }
};

} // namespace

// With a budget of 14 ms the time is checked after each callback. Four quick ones reach 5, 10 and
// 15 ms, so three run in the first frame and the fourth in the next. A slow one passes the budget
// by itself at 20 ms but still runs, otherwise the queue would never get past it.
TEST(SetupQueue, RunsWithinTheBudgetAndAtLeastOneCallbackAFrame)
{
    struct Case {
        const char* name;
        std::vector<void (TimedQueue::*)()> queued;
        std::vector<std::vector<int>> frames; // callbacks run per call of run(14)
    };
    const Case cases[] = {
        {"a slow callback runs alone", {&TimedQueue::slow, &TimedQueue::quick}, {{1}, {2}}},
        {"short callbacks run until 14 ms passed",
         {&TimedQueue::quick, &TimedQueue::quick, &TimedQueue::quick, &TimedQueue::quick},
         {{2, 2, 2}, {2}}},
        {"the callback that reaches the budget ends the frame",
         {&TimedQueue::quick, &TimedQueue::slow, &TimedQueue::last},
         {{2, 1}, {3}}},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        TimedQueue queue;
        queue.clock = &clock;
        for (auto callback : c.queued)
            queue.add(callback);
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            queue.ran.clear();
            const bool remain = queue.run(14);
            EXPECT_EQ(queue.ran, c.frames[f]) << c.name << ", frame " << f;
            // The return value says whether callbacks are left, so it is true for each frame but
            // the case's last.
            EXPECT_EQ(remain, f + 1 < c.frames.size()) << c.name << ", frame " << f;
        }
        // Every callback saw itself still queued while it ran.
        for (bool empty : queue.emptyWhileRunning)
            EXPECT_FALSE(empty) << c.name;
        EXPECT_TRUE(queue.isEmpty()) << c.name;
    }
}

TEST_F(ApplicationStagesTest, StagesReportProgressInOrderAndRequestTheMainMenu)
{
    // Created before start(), because the first progress value is sent during it.
    Heard heard({kEventApplicationProgressLoading, kEventApplicationLaunch});
    start();
    const std::vector<std::string> expected = {"0.0000000", "0.1000000", "0.2000000", "0.3000000", "0.4000000",
                                               "0.5500000", "0.9000000", "0.9500000", "1.0000000"};
    EXPECT_EQ(heard.progress, expected);
    // The launch event goes out once, before the ready flag and the last progress.
    ASSERT_EQ(std::count(heard.events.begin(), heard.events.end(), std::string(kEventApplicationLaunch)), 1);
    // The last event is the progress 1.0, so the launch event has to be the one before it.
    EXPECT_EQ(heard.events[heard.events.size() - 2], kEventApplicationLaunch);
    const std::vector<std::string> firstStage = {"createImageManager", "chooseAspect", "chooseImageSet",
                                                 "loadShrinkList",     "loadFonts",    "loadLayouts"};
    // Makes sure there are more than six calls before the next line takes the first six.
    ASSERT_GE(frame.calls.size(), firstStage.size() + 1);
    EXPECT_EQ(std::vector<std::string>(frame.calls.begin(), frame.calls.begin() + 6), firstStage);
    EXPECT_EQ(frame.calls.back(), "request MainMenu");
    EXPECT_TRUE(app.isReady());
    // Ready and set up are different states: the stages are over and the menu is requested, but
    // the queue still holds callbacks for the coming frames.
    EXPECT_FALSE(app.isSetupComplete());
    ASSERT_NE(app.getConfig(), nullptr);
    EXPECT_EQ(app.getConfig()->getULong(cfg::kSocialNetSessionNumber), 1u);
}

// The first stage counts the session; the background stage writes it, so the first frame
// does not wait on the disk.
TEST_F(ApplicationStagesTest, TheSessionTheFirstStageStartsIsWrittenByTheBackgroundStage)
{
    const std::string file = "/var/docs/config.txt";
    app.firstStageSetup();
    ASSERT_NE(app.getConfig(), nullptr);
    EXPECT_EQ(app.getConfig()->getULong(cfg::kSocialNetSessionNumber), 1u);
    // The path comes from the documents folder given in SetUp. The session number is already 1 in
    // memory here while no file exists yet.
    EXPECT_FALSE(device.files().contains(file));
    app.backgroundSetup();
    ASSERT_TRUE(device.files().contains(file));
    // The line break is part of the search, so a number that merely starts with 1, such as 10,
    // would not match.
    EXPECT_NE(device.files().at(file).find(std::string(cfg::kSocialNetSessionNumber) + " 1\n"), std::string::npos)
        << device.files().at(file);
}

// The goods of the resources' shop folder load right after the sounds, before the game flow.
TEST_F(ApplicationStagesTest, GoodsLoadRightAfterTheSounds)
{
    start();
    const auto sounds = std::find(frame.calls.begin(), frame.calls.end(), "loadSounds");
    ASSERT_NE(sounds, frame.calls.end());
    // The distance counts the sounds entry itself, so at least 3 means the two entries read below
    // exist.
    ASSERT_GE(frame.calls.end() - sounds, 3);
    EXPECT_EQ(*(sounds + 1), "loadCommodities /app/shop");
    EXPECT_EQ(*(sounds + 2), "loadGameFlow");
    // Both stages are over here, so a second load in either of them would show up in the count.
    EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "loadCommodities /app/shop"), 1);
}

TEST_F(ApplicationStagesTest, FrameUpdateDrainsTheQueueBeforeTheManagersRun)
{
    start();
    frame.calls.clear();
    // Five callbacks: groups, elements, texts, quotes, fonts; the clock stands still, so one
    // frame runs them all, and the managers wait for the frame after.
    app.update(ZTime::fromMilliseconds(16));
    // Five callbacks ran but only two entries follow the screen and root updates, because group
    // images and fonts are the ones that go through the frame.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"updateScreens", "updateRoot", "loadGroupImages", "reloadFonts"}));
    EXPECT_TRUE(app.isSetupComplete());
    EXPECT_EQ(services.managerUpdates, 1);
    frame.calls.clear();
    app.update(ZTime::fromMilliseconds(16));
    // The queue is empty by now, so a frame leaves just its two regular steps in the list.
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"updateScreens", "updateRoot"}));
    EXPECT_EQ(services.managerUpdates, 2);
}

// The background stage is left out on purpose: frames may already be running while it works, and
// the managers and the config request must wait for its end.
TEST_F(ApplicationStagesTest, NothingBeyondTheQueueRunsBeforeTheBackgroundStageEnded)
{
    app.firstStageSetup();
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(services.managerUpdates, 0);
    EXPECT_EQ(services.configRequests, 0);
}

TEST_F(ApplicationStagesTest, ConfigurationIsRequestedAgainAfterItsInterval)
{
    start();
    // The clock stands still, so this one update empties the queue, and the loop below counts from
    // a finished setup.
    app.update(ZTime());
    app.getConfig()->setULong(cfg::kConfigUpdateTime, 3600);
    // Drops requests made during the setup, so only those caused by the interval are counted.
    services.configRequests = 0;
    // The interval adds up the time given to update(), as the clock does not move here. After 3599
    // steps of one second nothing may be sent; the next step reaches 3600.
    for (int i = 0; i < 3599; ++i)
        app.update(ZTime::fromSeconds(1));
    EXPECT_EQ(services.configRequests, 0);
    app.update(ZTime::fromSeconds(1));
    EXPECT_EQ(services.configRequests, 1);
    app.getConfig()->setULong(cfg::kConfigUpdateTime, 0);
    app.update(ZTime::fromMilliseconds(16));
    app.update(ZTime::fromMilliseconds(16));
    // An interval of 0 means one request per frame: the one from before plus two updates make 3.
    EXPECT_EQ(services.configRequests, 3);
}

TEST_F(ApplicationStagesTest, TouchesReachTheScreenOnlyWithoutDialogOrSwitch)
{
    // The first three fields set the frame's state: a child on the root stands for an open dialog,
    // busy for a running screen switch. The last is the expected result, true only with a screen
    // and neither of the others.
    struct Case {
        bool dialog;
        bool busy;
        bool screen;
        bool screenGetsIt;
    };
    const Case cases[] = {
        {false, false, true, true},   {true, false, true, false}, {false, true, true, false},
        {false, false, false, false}, {true, true, true, false},
    };
    for (const Case& c : cases) {
        frame.rootChildren = c.dialog;
        frame.busy = c.busy;
        frame.screen = c.screen;
        frame.calls.clear();
        app.touchDown(ofPoint(10, 20, 0));
        app.multiTouchUp({{0, ofPoint(1, 2, 0)}, {1, ofPoint(3, 4, 0)}});
        // The root gets each touch in all cases and before the screen, so the screen's entries are
        // inserted between the root's and do not replace them.
        std::vector<std::string> expected = {"rootDown"};
        if (c.screenGetsIt)
            expected.push_back("screenDown");
        expected.push_back("rootMultiUp");
        if (c.screenGetsIt)
            expected.push_back("screenMultiUp");
        EXPECT_EQ(frame.calls, expected) << c.dialog << c.busy << c.screen;
    }
    // The point is that of touchDown; the multi-touch sent after it at (1, 2) and (3, 4) does not
    // change it.
    EXPECT_FLOAT_EQ(app.getLastTouchPoint().x, 10);
    EXPECT_FLOAT_EQ(app.getLastTouchPoint().y, 20);
}

TEST_F(ApplicationStagesTest, BackIsSwallowedDuringASwitchAndRefusedWithoutAScreen)
{
    // During a switch the key counts as handled even though no screen exists yet. Without the
    // switch, the missing screen makes the answer false.
    frame.busy = true;
    EXPECT_TRUE(app.onBack());
    frame.busy = false;
    EXPECT_FALSE(app.onBack());
    start();
    frame.screen = true;
    // The planet decides itself whether its intro lets the back key through.
    frame.screenName = "Planet";
    frame.calls.clear();
    EXPECT_FALSE(app.onBack());
    EXPECT_EQ(frame.calls, std::vector<std::string>{"screenBack"});
}

TEST_F(ApplicationStagesTest, FocusChangesKeepTheSessionBooksAndAnnounceThemselves)
{
    Heard heard({kEventApplicationClose, kEventApplicationReturn});
    start();
    frame.screen = true;
    frame.calls.clear();
    // The first return before any frame update is part of the start: no return event.
    app.onGotFocus();
    // The return above still reached the screen, which is why screenGotFocus is counted twice
    // further down while only one return event is sent.
    EXPECT_TRUE(heard.events.empty());
    app.update(ZTime::fromMilliseconds(16));
    clock.advance(5000);
    // Moves the last update time on by the five seconds, and the session's end is then taken from
    // that time.
    app.update(ZTime::fromMilliseconds(16));
    app.onLostFocus();
    EXPECT_EQ(heard.events, (std::vector<std::string>{kEventApplicationClose}));
    EXPECT_EQ(app.getConfig()->getULong(cfg::kSocialNetSessionEnd),
              static_cast<unsigned long>(app.getLastUpdateTime()));
    EXPECT_EQ(app.getFocusState(), 0);
    app.onGotFocus();
    EXPECT_EQ(heard.events, (std::vector<std::string>{kEventApplicationClose, kEventApplicationReturn}));
    // The start opened session 1, and coming back after a loss of focus opens the next one.
    EXPECT_EQ(app.getConfig()->getULong(cfg::kSocialNetSessionNumber), 2u);
    const auto count = [&](const char* call) { return std::count(frame.calls.begin(), frame.calls.end(), call); };
    EXPECT_EQ(count("screenLostFocus"), 1);
    EXPECT_EQ(count("screenGotFocus"), 2);
    EXPECT_GE(count("purgeUnused"), 1);
}

// The timeout is in seconds and the clock in milliseconds. Being away for 30 s keeps the Shop, 61
// s leads to the menu; exactly 60 s is not covered.
TEST_F(ApplicationStagesTest, ReturnAfterTheResetTimeoutGoesBackToTheMainMenu)
{
    start();
    app.update(ZTime());
    app.getConfig()->setULong(cfg::kInitgameParamsResetToMainMenuTimeout, 60);
    frame.screenName = "Shop";
    for (int away : {30, 61}) {
        app.onLostFocus();
        clock.advance(away * 1000);
        // Removes the start's own request for the menu and those of the round before, so that the
        // count below belongs to this return alone.
        frame.calls.clear();
        app.onGotFocus();
        const bool toMenu = std::count(frame.calls.begin(), frame.calls.end(), "request MainMenu") == 1;
        EXPECT_EQ(toMenu, away > 60) << away;
    }
}

TEST_F(ApplicationStagesTest, ReturnAsksForRewardsOnceAtTheNextFrame)
{
    start();
    // Runs at least one frame and then goes on until the queue is empty, so the returns below are
    // not taken as part of the start.
    do
        app.update(ZTime());
    while (!app.isSetupComplete());
    const auto rewards = [&] { return std::count(services.calls.begin(), services.calls.end(), "requestReward"); };
    ASSERT_EQ(rewards(), 0);
    // Neither return may ask by itself; together they leave one pending request, which the next
    // frame sends and clears.
    for (int i = 0; i < 2; ++i) {
        app.onLostFocus();
        app.onGotFocus();
    }
    EXPECT_EQ(rewards(), 0) << "not before the frame's timers";
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(rewards(), 1) << "two returns before a frame ask once";
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(rewards(), 1);
    // A return without a loss of focus before it also asks again.
    app.onGotFocus();
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(rewards(), 2);
}

TEST_F(ApplicationStagesTest, MemoryWarningPurges)
{
    // Works before either setup stage has run, and the purge is the only call it makes on the
    // frame.
    app.onMemoryWarning();
    EXPECT_EQ(frame.calls, (std::vector<std::string>{"purgeUnused"}));
}

// The background stage reads the tables of the configured language ahead; the text reload the
// queue runs on the main thread then shows that language without reading a table again.
TEST_F(ApplicationStagesTest, TheQueuedTextReloadTakesTheTablesTheBackgroundStageRead)
{
    const std::string german = "/app/localization/DE/interface.xml";
    device.setFile("/app/localization/EN/interface.xml",
                   "<Localization><String name=\"HELLO\">Hello</String></Localization>");
    device.setFile(german, "<Localization><String name=\"HELLO\">Hallo</String></Localization>");
    // The language has to be in the config file before start(), because the background stage reads
    // ahead the tables of the language it finds there.
    device.setFile("/var/docs/config.txt", "options_language DE\n");
    start();
    ASSERT_NE(app.getLocalization(), nullptr);
    // Reading ahead does not switch the language: until the queued reload runs, the key itself
    // comes back as the text.
    EXPECT_EQ(app.getLocalization()->getText("HELLO"), "HELLO");
    // Taken after the background stage, so a reload that opened the file again would raise the
    // count.
    const int reads = device.readCount(german);
    while (!app.isSetupComplete())
        (void)app.run(0);
    EXPECT_EQ(device.readCount(german), reads);
    EXPECT_EQ(app.getLocalization()->getText("HELLO"), "Hallo");
    EXPECT_EQ(app.getLocalization()->currentLanguage(), "DE");
}

// Counts the queued callbacks by running them one at a time: a budget of 0 is used up after the
// first, yet each run still executes one. The number of rounds until the queue is empty is thus
// the number of steps.
TEST_F(ApplicationStagesTest, LanguageReloadQueuesFiveStepsWithTheWaitScreenElseThree)
{
    int ran = 0;
    for (bool wait : {true, false}) {
        app.reloadLanguage(wait);
        ran = 0;
        while (!app.isSetupComplete()) {
            (void)app.run(0);
            ++ran;
        }
        EXPECT_EQ(ran, wait ? 5 : 3) << wait;
    }
}
