/*
 * Pins down the switcher: the order of calls to the outgoing and incoming widgets, the fades, the
 * history and the spreading of preloads over frames. A request is only queued by change() or
 * back(); update() carries it out, so tests either step frames by hand or let the fixture settle.
 * Most expectations compare the shared log, which is cleared after the setup switches. Alpha
 * values are compared with a tolerance where a fade is halfway.
 */
#include "SwitcherFixture.h"

#include "animation/AnimationController.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/MessageQueue.h"
#include "screens/LayoutSwitchAnimation.h"

#include <gtest/gtest.h>

using namespace screentest;

namespace {

// Alpha is kept in eight bits.
constexpr float kAlphaStep = 1.0f / 255.0f;

// Collects the string parameter of the events it listens for; events with another kind of
// parameter are passed over.
class EventRecorder : public EventListener {
public:
    explicit EventRecorder(const std::string& name) { listen(name); }
    bool processEvent(Event* event) override
    {
        if (const std::string* text = event->paramAs<std::string>())
            names.push_back(*text);
        return false;
    }
    std::vector<std::string> names;
};

TEST_F(Switcher, SwitchWithoutTransitionCallsInOrderWithinOneFrame)
{
    go("A");
    log.clear();
    // Created after the switch to A, so B is the only name it can record.
    EventRecorder events("event_widget_did_change");
    controller.change("B", "");
    controller.update(kFrame);
    // The incoming widget is acquired before the outgoing one is touched, and the outgoing one is
    // hidden and released only once the new one is active. "did" comes last, when the switch is
    // complete.
    const CallLog expected = {"acquire B",  "A.deactivate", "B.preload", "B.show", "will B",
                              "B.activate", "A.hide",       "release A", "did B"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(controller.getState(), ChangeWidgetController::IDLE);
    EXPECT_EQ(controller.getCurrentName(), "B");
    EXPECT_EQ(events.names, std::vector<std::string>{"B"});
}

// The screens' calls of a switch with a transition, frame by frame.
class UpdateLoggingWidget : public RecordingWidget {
public:
    // Keeps its own copy of the log pointer because the one in the base class is private.
    UpdateLoggingWidget(const std::string& name, CallLog* log) : RecordingWidget(name, log), m_log(log) { }
    void update(const ZTime& dt) override
    {
        m_log->push_back(getName() + ".update " + std::to_string(static_cast<int>(dt.milliseconds())));
        RecordingWidget::update(dt);
    }

private:
    CallLog* m_log;
};

TEST_F(Switcher, OrderOfCallsOfASwitchWithTransition)
{
    // Replaced before the first switch: assigning destroys the fixture's widget, and the
    // controller must not be showing it at that time.
    delegate.widgets["A"] = std::make_unique<UpdateLoggingWidget>("A", &log);
    delegate.widgets["B"] = std::make_unique<UpdateLoggingWidget>("B", &log);
    go("A");
    log.clear();
    controller.change("B", "crossfade");
    std::vector<CallLog> frames;
    for (int i = 0; i < 3; ++i) {
        log.clear();
        // The frame that starts the crossfade adds nothing to its time, so a 500 ms fade takes
        // three frames of 250 ms: start, half, end.
        controller.update(ZTime::fromMilliseconds(250));
        frames.push_back(log);
    }
    // The transition ends in the frame in which its group empties; idle updates start after.
    const std::vector<CallLog> expected = {
        {"A.deactivate", "B.preload", "B.show", "will B", "B.update 0", "B.update 250", "A.update 250"},
        {"B.update 250", "A.update 250"},
        {"B.activate", "A.hide", "release A", "did B"},
    };
    EXPECT_EQ(frames, expected);
}

TEST_F(Switcher, CrossfadeHalfAlphaAtHalfTimeAndBothScreensRunMeanwhile)
{
    go("A");
    go("B", "crossfade");
    RecordingWidget* b = delegate.widgets["B"].get();
    RecordingWidget* c = delegate.widgets["C"].get();
    b->updates.clear();
    const int bDraws = b->draws;
    controller.change("C", "crossfade");
    controller.update(ZTime::fromMilliseconds(100.0)); // starts: alpha 0
    EXPECT_FLOAT_EQ(c->getAlpha(), 0.0f);
    controller.update(ZTime::fromMilliseconds(250.0));
    EXPECT_NEAR(c->getAlpha(), 0.5f, kAlphaStep);
    // This crossfade fades in only the incoming widget; the outgoing one stays opaque beneath it.
    EXPECT_FLOAT_EQ(b->getAlpha(), 1.0f);
    EXPECT_TRUE(controller.isBusy());
    EXPECT_EQ(controller.getState(), ChangeWidgetController::TRANSITION);
    controller.draw();
    EXPECT_EQ(b->draws, bDraws + 1);
    EXPECT_EQ(c->draws, 1);
    EXPECT_FALSE(b->updates.empty());
    EXPECT_FALSE(c->updates.empty());
    // Completes the fade: 250 + 250 = 500 ms. The 100 ms of the starting frame do not count.
    controller.update(ZTime::fromMilliseconds(250.0));
    EXPECT_FALSE(controller.isBusy());
    EXPECT_EQ(controller.getState(), ChangeWidgetController::IDLE);
    EXPECT_FLOAT_EQ(c->getAlpha(), 1.0f);
    EXPECT_EQ(controller.getCurrentName(), "C");
    EXPECT_EQ(history(), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Switcher, SwitchAnimationsByName)
{
    struct Case {
        const char* name;
        double atMs;
        float outgoing;
        float incoming;
        bool finished;
    };
    // "crossfade2" also fades the outgoing widget, to 0.5 at half time, yet both end at 1.0, so
    // the outgoing widget is opaque again for its next use. "crossfade_planet" is halfway after 50
    // ms, a fifth of the time the others need.
    const Case cases[] = {
        {"crossfade", 250, 1.0f, 0.5f, false},       {"crossfade", 500, 1.0f, 1.0f, true},
        {"crossfade2", 250, 0.5f, 0.5f, false},      {"crossfade2", 500, 1.0f, 1.0f, true},
        {"crossfade_planet", 50, 0.5f, 0.5f, false}, {"none", 0, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.atMs));
        Widget out("out"), in("in");
        std::unique_ptr<LayoutSwitchAnimation> a(ChangeWidgetController::createSwitchAnimation(c.name));
        ASSERT_TRUE(a);
        a->setWidgets(&out, &in);
        // Starts the animation without using up any of its time, so the next update lands exactly
        // on the time of the case.
        a->update(ZTime::zero);
        a->update(ZTime::fromMilliseconds(c.atMs));
        EXPECT_NEAR(out.getAlpha(), c.outgoing, kAlphaStep);
        EXPECT_NEAR(in.getAlpha(), c.incoming, kAlphaStep);
        EXPECT_EQ(a->isFinished(), c.finished);
    }
    // A name that is not a switch animation gives null, not some default animation; the caller has
    // to check for it.
    EXPECT_EQ(ChangeWidgetController::createSwitchAnimation("Layout"), nullptr);
    EXPECT_EQ(ChangeWidgetController::createSwitchAnimation("no_such"), nullptr);
    // A null widget is skipped.
    std::unique_ptr<LayoutSwitchAnimation> a(ChangeWidgetController::createSwitchAnimation("crossfade2"));
    a->update(ZTime::fromMilliseconds(600));
    EXPECT_TRUE(a->isFinished());
}

TEST_F(Switcher, PlanetCrossfadeStartsTheGroupsScene)
{
    Widget groups("Groups");
    auto* scene = new AnimationController("show_scene");
    groups.addOwnedChild(std::unique_ptr<Widget>(scene));
    Widget other("Other");
    auto* otherScene = new AnimationController("show_scene");
    other.addOwnedChild(std::unique_ptr<Widget>(otherScene));
    // Both targets own a scene of the same name, so only the name of the target itself can decide
    // which scene is started.
    for (Widget* target : {&groups, &other}) {
        LayoutSwitchAnimationCrossFadePlanet planet;
        // A null outgoing widget is allowed; the fade then works on the incoming one alone.
        planet.setWidgets(nullptr, target);
        planet.update(ZTime::zero);
        EXPECT_TRUE(planet.isStarted());
        planet.update(ZTime::fromMilliseconds(100));
        // The planet fade lasts 100 ms; once over, it no longer counts as started.
        EXPECT_FALSE(planet.isStarted());
    }
    EXPECT_TRUE(scene->isPlaying());
    EXPECT_FALSE(otherScene->isPlaying());
}

TEST_F(Switcher, NoneCompletesInTheFrameItStarts)
{
    go("A");
    controller.change("B", "none");
    controller.update(kFrame);
    EXPECT_EQ(controller.getState(), ChangeWidgetController::IDLE);
    EXPECT_EQ(controller.getCurrentName(), "B");
}

TEST_F(Switcher, ChangeToCurrentOrUnknownQueuesNothing)
{
    go("A");
    controller.change("A", "");
    EXPECT_FALSE(controller.isBusy());
    controller.change("nobody", "");
    EXPECT_FALSE(controller.isBusy());
    // With the history on, back() from a single entry would show A again, so it is the disabled
    // history that keeps the queue empty here.
    controller.enableHistory(false);
    controller.back("");
    EXPECT_FALSE(controller.isBusy());
}

TEST_F(Switcher, BackTwiceAfterThreeSwitches)
{
    go("A");
    go("B");
    go("C");
    EXPECT_TRUE(controller.canGoBack());
    // Going back drops the last entry and does not add the target again, so two steps take A, B, C
    // down to A alone.
    controller.back("");
    settle();
    EXPECT_EQ(controller.getCurrentName(), "B");
    controller.back("");
    settle();
    EXPECT_EQ(controller.getCurrentName(), "A");
    EXPECT_EQ(history(), std::vector<std::string>{"A"});
    EXPECT_FALSE(controller.canGoBack());
    // Back with one entry re-shows the current widget without a switch.
    log.clear();
    controller.back("");
    settle();
    // The widget is neither acquired nor released, so its use count does not change, and the
    // delegate hears no "will" or "did".
    EXPECT_EQ(log, (CallLog{"A.deactivate", "A.hide", "A.show", "A.activate"}));
}

TEST_F(Switcher, IntermediateWidgetsStayOutOfTheHistory)
{
    delegate.widgets["W"]->setIntermediate(true);
    go("A");
    go("W");
    go("C");
    EXPECT_EQ(history(), (std::vector<std::string>{"A", "C"}));
    // The way back from C skips W, which never entered the history, and leads straight to A.
    controller.back("");
    settle();
    EXPECT_EQ(controller.getCurrentName(), "A");
}

TEST_F(Switcher, IntermediateMessageKeepsAVisitOutAndIsTakenOnBack)
{
    go("A");
    go("B");
    // Queued before the visit, the message has the effect of the widget's own intermediate flag,
    // but for this visit only.
    services.queue.addMessage("intermediate_W", "1");
    go("W");
    EXPECT_EQ(history(), (std::vector<std::string>{"A", "B"}));
    // B is still the last entry because W was kept out, so back() returns to it without removing
    // it. The message is taken at the same time and cannot affect a later visit.
    controller.back("");
    settle();
    EXPECT_EQ(controller.getCurrentName(), "B");
    EXPECT_EQ(history(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(services.queue.hasMessages("intermediate_W"));
}

TEST_F(Switcher, BackTo)
{
    struct Case {
        std::vector<std::string> names;
        std::string expectedCurrent;
        std::vector<std::string> expectedHistory;
    };
    // A name found in the history cuts it off right after that entry. An unknown name or an empty
    // list falls back to the oldest entry, here A.
    const Case cases[] = {
        {{"A"}, "A", {"A"}},
        {{"B"}, "B", {"A", "B"}},
        {{"nobody"}, "A", {"A"}},
        {{}, "A", {"A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedCurrent);
        // Needed between cases: the previous round can end on A, and a change to the current
        // widget queues nothing, so the history would not be rebuilt.
        controller.reset();
        go("A");
        go("B");
        go("C");
        controller.backTo(c.names, "");
        settle();
        EXPECT_EQ(controller.getCurrentName(), c.expectedCurrent);
        EXPECT_EQ(history(), c.expectedHistory);
    }
}

TEST_F(Switcher, HistoryEditingAndReset)
{
    go("A");
    go("B");
    go("C");
    controller.popHistoryUntil({"A"});
    EXPECT_EQ(history(), std::vector<std::string>{"A"});
    controller.popHistory();
    // One pop more than there are entries: popping an empty history does nothing.
    controller.popHistory();
    EXPECT_TRUE(history().empty());
    controller.getHistory().push_back("B");
    // Unlike backTo(), which stops at the oldest entry, an unknown name empties the list
    // completely.
    controller.popHistoryUntil({"nobody"});
    EXPECT_TRUE(history().empty());
    controller.enableHistory(false);
    controller.change("A", "crossfade");
    controller.update(kFrame);
    EXPECT_TRUE(controller.isBusy());
    log.clear();
    controller.reset();
    EXPECT_FALSE(controller.isBusy());
    EXPECT_EQ(controller.getCurrentName(), "");
    EXPECT_EQ(controller.getState(), ChangeWidgetController::IDLE);
    // A reset in the middle of a transition only forgets the controller's state: no widget is
    // hidden or deactivated and nothing is released through the delegate.
    EXPECT_TRUE(log.empty());
    go("B");
    EXPECT_EQ(history(), std::vector<std::string>{"B"}); // history is on again
}

TEST_F(Switcher, WithoutADelegateNothingIsFoundOrQueued)
{
    ChangeWidgetController alone;
    alone.change("A", "");
    EXPECT_FALSE(alone.isBusy());
    alone.switchImmediately("A");
    // The name is taken over even though no widget was found, so update() and draw() have to cope
    // with a current name without a widget.
    EXPECT_EQ(alone.getCurrentName(), "A");
    alone.update(kFrame);
    alone.draw();
    EXPECT_EQ(alone.getState(), ChangeWidgetController::IDLE);
}

TEST_F(Switcher, SwitchImmediatelyLeavesHistoryAndDelegateAlone)
{
    go("A");
    log.clear();
    controller.switchImmediately("B");
    // In contrast to a queued change, A is released before B is acquired, and there is no preload
    // and no "will" or "did".
    EXPECT_EQ(log, (CallLog{"A.deactivate", "A.hide", "release A", "acquire B", "B.show", "B.activate"}));
    EXPECT_EQ(history(), std::vector<std::string>{"A"});
    EXPECT_EQ(controller.getCurrentName(), "B");
    // The back marker and the empty name are not widgets to switch to; both leave B in place.
    controller.switchImmediately(CWC_BACK);
    controller.switchImmediately("");
    EXPECT_EQ(controller.getCurrentName(), "B");
}

// Preload steps that each take 3 ms of a fake clock.
class SlowPreload : public Widget {
public:
    // All steps share the clock and the counter of the test, so time moves only when a preload
    // runs.
    SlowPreload(double* clock, int* steps) : m_clock(clock), m_steps(steps) { }
    void preload(std::vector<Widget*>&, bool) override
    {
        *m_clock += 3.0;
        ++*m_steps;
    }

private:
    double* m_clock;
    int* m_steps;
};

class PreloadDelegate : public FakeSwitchDelegate {
public:
    using FakeSwitchDelegate::FakeSwitchDelegate;
    std::vector<std::unique_ptr<SlowPreload>> slow;
    Widget* findWidget(ChangeWidgetController* c, const std::string& name) override
    {
        // The digits after "slow" are the index into the list, "slow7" being the eighth widget.
        // The index is not checked, so names must match what the test added.
        if (name.rfind("slow", 0) == 0)
            return slow[std::stoul(name.substr(4))].get();
        return FakeSwitchDelegate::findWidget(c, name);
    }
    Widget* acquireWidget(ChangeWidgetController* c, const std::string& name) override { return findWidget(c, name); }
};

TEST_F(Switcher, PreloadsAreSpreadOverFramesWithinTheBudget)
{
    double clock = 0.0;
    int steps = 0;
    PreloadDelegate slowDelegate(&log);
    for (int i = 0; i < 10; ++i)
        slowDelegate.slow.push_back(std::make_unique<SlowPreload>(&clock, &steps));
    ChangeWidgetController c;
    c.setDelegate(&slowDelegate);
    // With the fake clock in place the number of steps per frame does not depend on the speed of
    // the machine.
    c.setClock([&clock] { return clock; });
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(c.preload("slow" + std::to_string(i)));
    std::vector<int> perFrame;
    for (int frame = 0; frame < 6; ++frame) {
        const int before = steps;
        c.update(kFrame);
        perFrame.push_back(steps - before);
    }
    // After one step 3 ms have passed and a second still starts; after two, at 6 ms, none does.
    // Ten steps thus fill five frames and leave the sixth empty.
    EXPECT_EQ(perFrame, (std::vector<int>{2, 2, 2, 2, 2, 0}));
    // True even with a budget of zero, since nothing is left to run.
    EXPECT_TRUE(c.runPreload(0.0));
}

TEST_F(Switcher, ASwitchFinishesPendingPreloadsAndQueuesTheIncomingPreloadList)
{
    go("A");
    controller.update(kFrame);
    log.clear();
    controller.change("B", "");
    controller.change("C", "");
    // Each queued change also queues the preload of its widget, so two are pending before the
    // first frame.
    EXPECT_EQ(controller.preloadCount(), 2u);
    // One update carries out one change: B is shown now while C waits for a later frame.
    controller.update(kFrame);
    EXPECT_EQ(controller.getCurrentName(), "B");
    // The switch ran C's preload too, before showing B.
    EXPECT_NE(std::find(log.begin(), log.end(), "C.preload"), log.end());
    settle();
    EXPECT_EQ(controller.getCurrentName(), "C");
}

} // namespace
