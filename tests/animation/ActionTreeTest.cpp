/*
 * Exercises actions built from XML: composites that run children, value actions that change a
 * widget over time, and message actions that send commands, events or sounds. A typical test
 * parses a snippet with actionFrom, optionally with a root and a default target, advances it with
 * run by a step in seconds and an optional number of updates, then reads the widget, a recorder or
 * the action's own state. Recorders for commands, events and sounds must be registered before the
 * action fires. The loader tests expect a null action, not an exception, for input that cannot be
 * used.
 */
#include "AnimationTestSupport.h"

#include "animation/ActionComposite.h"
#include "animation/MessageActions.h"
#include "animation/ValueActions.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"
#include "core/time/Random.h"

#include <vector>

namespace {

// Stays registered under its name exactly as long as it lives, so several tests can use "probe" in
// turn. It keeps the whole list of commands but only the parameters of the latest one.
struct RecordingHandler : CommandHandler {
    explicit RecordingHandler(const std::string& name) : m_name(name)
    {
        CommandHandlerRegistry::instance().registerHandler(name, this);
    }
    ~RecordingHandler() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        commands.push_back(command);
        lastParams = params;
        return true;
    }
    std::vector<std::string> commands;
    std::vector<std::string> lastParams;
    std::string m_name;
};

// A chain of two 1 s waits stepped by 0.3 s: the first ends on the 4th update; the second
// gets its first update on the 5th and ends on the 8th: the 0.2 s left over is not handed on.
TEST(ActionTree, ChainStartsTheNextChildOnTheNextFrame)
{
    auto chain = actionFrom(R"(<ActionChain><EfxWait duration="1"/><EfxWait duration="1"/></ActionChain>)");
    ASSERT_TRUE(chain);
    auto* typed = dynamic_cast<ActionChain*>(chain.get());
    ASSERT_TRUE(typed);
    run(*chain, 0.3, 3);
    EXPECT_EQ(typed->getIndex(), 0u);
    run(*chain, 0.3);
    EXPECT_EQ(typed->getIndex(), 1u);
    EXPECT_EQ(typed->getChildren()[1]->getElapsed(), ZTime::zero);
    run(*chain, 0.3, 3);
    EXPECT_FALSE(chain->isFinished());
    run(*chain, 0.3);
    EXPECT_TRUE(chain->isFinished());
}

TEST(ActionTree, GroupDelayDoesNotHoldBackItsChildren)
{
    Widget target("t");
    // The group has a delay of 2 s, yet its child is half way after 0.5 s and the group is
    // finished after 1 s. Waiting for the delay first would leave alpha untouched in both steps.
    auto group = actionFrom(R"(<ActionGroup delay="2"><EfxAlpha from="0" to="1" duration="1"/></ActionGroup>)", nullptr,
                            &target);
    ASSERT_TRUE(group);
    run(*group, 0.5);
    EXPECT_NEAR(target.getAlpha(), 0.5f, 0.005f);
    run(*group, 0.5);
    EXPECT_TRUE(group->isFinished());
}

TEST(ActionTree, EmptyCompositesAreFinished)
{
    for (const char* xml : {"<ActionGroup/>", "<ActionChain/>"}) {
        auto action = actionFrom(xml);
        ASSERT_TRUE(action) << xml;
        // No update has run yet, so a composite without children counts as finished from the
        // moment it is loaded.
        EXPECT_TRUE(action->isFinished()) << xml;
    }
}

// One row of the repeat table: after the given number of updates, the expected finished state and
// count of completed cycles.
struct RepeatCase {
    const char* label;
    const char* xml;
    int updates; // of 1 s each, the child wait lasting 1 s
    bool finished;
    int cycles;
};

TEST(ActionTree, RepeatCounts)
{
    // A 1 s update completes one 1 s cycle, so cycles equals updates wherever a child was loaded.
    // In the last row the unknown tag is skipped, the 1 s wait becomes the child and the 9 s wait
    // is ignored; otherwise two updates could not complete two cycles.
    const RepeatCase cases[] = {
        {"three cycles end on the third", R"(<ActionRepeat repeat="3"><EfxWait duration="1"/></ActionRepeat>)", 3, true,
         3},
        {"not before", R"(<ActionRepeat repeat="3"><EfxWait duration="1"/></ActionRepeat>)", 2, false, 2},
        {"absent: without end", R"(<ActionRepeat><EfxWait duration="1"/></ActionRepeat>)", 10, false, 10},
        {"zero: without end", R"(<ActionRepeat repeat="0"><EfxWait duration="1"/></ActionRepeat>)", 10, false, 10},
        {"negative: without end", R"(<ActionRepeat repeat="-4"><EfxWait duration="1"/></ActionRepeat>)", 10, false, 10},
        {"no child never ends", R"(<ActionRepeat repeat="1"><Unknown/></ActionRepeat>)", 5, false, 0},
        {"first loadable child only",
         R"(<ActionRepeat repeat="2"><Nope/><EfxWait duration="1"/><EfxWait duration="9"/></ActionRepeat>)", 2, true,
         2},
    };
    for (const RepeatCase& c : cases) {
        auto action = actionFrom(c.xml);
        ASSERT_TRUE(action) << c.label;
        auto* repeat = dynamic_cast<ActionRepeat*>(action.get());
        ASSERT_TRUE(repeat) << c.label;
        run(*action, 1.0, c.updates);
        EXPECT_EQ(repeat->isFinished(), c.finished) << c.label;
        EXPECT_EQ(repeat->getFinishedCycles(), c.cycles) << c.label;
    }
}

TEST(ActionTree, RepeatIfFalseAfterTheFirstCyclePlaysOnce)
{
    Widget target("t");
    target.setProperty("more", "no");
    auto action =
        actionFrom(R"(<ActionRepeat repeat_if="$property.more == yes"><EfxWait duration="1"/></ActionRepeat>)", nullptr,
                   &target);
    ASSERT_TRUE(action);
    auto* repeat = static_cast<ActionRepeat*>(action.get());
    // The condition is false from the start and still one cycle plays, because it is consulted
    // after a cycle and not before the first.
    run(*action, 1.0);
    EXPECT_TRUE(repeat->isFinished());
    EXPECT_EQ(repeat->getFinishedCycles(), 1);

    // while it holds the cycles go on
    target.setProperty("more", "yes");
    // Resetting clears the finished state and the cycle count: the four updates below give 4, not
    // 5.
    action->reset();
    run(*action, 1.0, 4);
    EXPECT_FALSE(repeat->isFinished());
    EXPECT_EQ(repeat->getFinishedCycles(), 4);
}

// A "repeat_if" that does not parse counts as false (and is logged), never throws.
TEST(ActionTree, RepeatIfThatDoesNotParseCountsAsFalse)
{
    auto action = actionFrom(R"(<ActionRepeat repeat="5" repeat_if="( a == a"><EfxWait duration="1"/></ActionRepeat>)");
    ASSERT_TRUE(action);
    EXPECT_NO_THROW(run(*action, 1.0));
    EXPECT_TRUE(action->isFinished());
    // The false condition wins over repeat="5", so one cycle is played instead of five.
    EXPECT_EQ(static_cast<ActionRepeat*>(action.get())->getFinishedCycles(), 1);
}

TEST(ActionTree, RepeatFinishEndsAfterTheCurrentCycle)
{
    Widget target("t");
    auto action = actionFrom(R"(<ActionRepeat repeat="5"><EfxAlpha duration="1" from="0" to="1"/></ActionRepeat>)",
                             nullptr, &target);
    auto* repeat = static_cast<ActionRepeat*>(action.get());
    run(*action, 1.0, 2);
    // Two cycles are complete and the third is half way. Finishing takes the child straight to its
    // end value of 1, and the repeat reads as finished without another update.
    run(*action, 0.5);
    action->finish();
    EXPECT_FLOAT_EQ(target.getAlpha(), 1.0f);
    EXPECT_TRUE(repeat->isFinished());

    // before any cycle ended: the repeat still ends after the current cycle (a wanted
    // count of 0 would mean without end)
    auto fresh = actionFrom(R"(<ActionRepeat repeat="5"><EfxWait duration="1"/></ActionRepeat>)");
    run(*fresh, 0.5);
    fresh->finish();
    run(*fresh, 0.5);
    EXPECT_TRUE(fresh->isFinished());
    // The count stays at 1, so the four cycles still wanted by repeat="5" are dropped.
    EXPECT_EQ(static_cast<ActionRepeat*>(fresh.get())->getFinishedCycles(), 1);
    // a repeat without a child is ended by finish
    auto empty = actionFrom(R"(<ActionRepeat/>)");
    empty->finish();
    EXPECT_TRUE(empty->isFinished());
}

TEST(ActionTree, BindingHandsTargetsDown)
{
    SmallTree tree;
    // The group finds its own target by path and hands it to children that name none, including
    // the nested chain. The second child has a path of its own, which takes precedence over the
    // inherited target.
    auto group = actionFrom(R"(<ActionGroup path="a">
            <EfxAlpha duration="1" from="0" to="0"/>
            <EfxAlpha duration="1" from="0" to="0" path="b"/>
            <ActionChain><EfxVisible visible="0"/></ActionChain>
        </ActionGroup>)",
                            &tree.root, tree.inner);
    ASSERT_TRUE(group);
    auto* typed = static_cast<ActionGroup*>(group.get());
    EXPECT_EQ(typed->getTarget(), tree.a);
    EXPECT_EQ(typed->getChildren()[0]->getTarget(), tree.a);
    EXPECT_EQ(typed->getChildren()[1]->getTarget(), tree.b);
    EXPECT_EQ(typed->getChildren()[2]->getTarget(), tree.a);

    // a missing path falls back to the default target
    auto lone = actionFrom(R"(<EfxAlpha path="nowhere"/>)", &tree.root, tree.inner);
    EXPECT_EQ(lone->getTarget(), tree.inner);
}

TEST(ValueActions, ShortestTurnRotation)
{
    struct Case {
        const char* label;
        const char* xml;
        float startRotation;
        float atHalf;
        float atEnd;
    };
    // Without a mode the given angles are used as they stand, so 0 to 350 passes 175. With "f" the
    // end is the target's present angle: 350 to 20 goes forward 30 degrees and passes 5. With
    // "fto" the end is an offset from the start: 10 plus 40 gives 50, with 30 half way. A turn by
    // -90 from 45 ends at -45, which is 315.
    const Case cases[] = {
        // start taken as 10, moved to 370: turns 20 degrees backwards to 350
        {"t only", R"(<EfxRotate duration="1" mode="t" from="0" to="350"/>)", 10, 360.0f, 350},
        {"ft as given", R"(<EfxRotate duration="1" from="0" to="350"/>)", 10, 175, 350},
        {"by", R"(<EfxRotate duration="1" from="30" by="90"/>)", 0, 75, 120},
        {"end from the target", R"(<EfxRotate duration="1" mode="f" from="350"/>)", 20, 5, 20},
        {"offset", R"(<EfxRotate duration="1" mode="fto" from="10" to="40"/>)", 0, 30, 50},
        {"rotate by from present angle", R"(<EfxRotateBy duration="1" angle="-90"/>)", 45, 0, 315},
    };
    for (const Case& c : cases) {
        Widget target("t");
        // The present angle matters where the mode does not read "from" or "to": the first row
        // starts at 10 although its XML says 0.
        target.setRotation(Angle::fromDegrees(c.startRotation));
        auto action = actionFrom(c.xml, nullptr, &target);
        ASSERT_TRUE(action) << c.label;
        run(*action, 0.5);
        // Expected angles are written unwrapped, such as 360, and are normalized to match how the
        // widget reports its rotation.
        EXPECT_NEAR(target.getRotation().degrees(), Angle::normalize(c.atHalf), 1e-3f) << c.label;
        run(*action, 0.5);
        EXPECT_NEAR(target.getRotation().degrees(), Angle::normalize(c.atEnd), 1e-3f) << c.label;
        EXPECT_TRUE(action->isFinished()) << c.label;
    }
}

TEST(ValueActions, ScaleModes)
{
    Widget target("t");
    target.setScale(ofPoint(2, 3, 0));
    // Mode "fx" takes only the x start from the XML; the y start and both ends come from the
    // widget. So x runs from 0.5 to 2 and is 1.25 half way, while y stays at 3 although from_y is
    // given.
    auto action = actionFrom(R"(<EfxScaleXY duration="1" mode="fx" from_x="0.5" from_y="0.5"/>)", nullptr, &target);
    ASSERT_TRUE(action);
    run(*action, 0.5);
    EXPECT_NEAR(target.getScale().x, 1.25f, 1e-5f);
    EXPECT_NEAR(target.getScale().y, 3.0f, 1e-5f);
    run(*action, 0.5);
    EXPECT_EQ(target.getScale(), ofPoint(2, 3, 0));
}

TEST(ValueActions, ColourBlendsPerChannel)
{
    Widget target("t");
    auto action = actionFrom(R"(<EfxColor duration="1" from="00000000" to="ff0000ff"/>)", nullptr, &target);
    ASSERT_TRUE(action);
    run(*action, 0.5);
    // Each channel is blended separately and the fraction is cut off: half of 255 is 127.5, which
    // becomes 0x7f. Blending the packed number as a whole would spill between channels.
    EXPECT_EQ(target.getColor(), 0x7f00007fu);
    run(*action, 0.5);
    EXPECT_EQ(target.getColor(), 0xff0000ffu);
}

TEST(ValueActions, SplineMidpointAndCentre)
{
    const char* points =
        R"(<Point coor_x="0" coor_y="0"/><Point coor_x="100" coor_y="40"/><Point coor_x="200" coor_y="0"/>)";
    Widget target("t");
    target.setRect(ofRectangle(0, 0, 20, 10));
    auto plain =
        actionFrom(std::string(R"(<EfxMoveSpline duration="1">)") + points + "</EfxMoveSpline>", nullptr, &target);
    ASSERT_TRUE(plain);
    // With three points, half the time lands on the second one, so the curve passes through it at
    // (100, 40).
    run(*plain, 0.5);
    EXPECT_NEAR(target.getPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(target.getPosition().y, 40.0f, 1e-3f);
    auto centred = actionFrom(std::string(R"(<EfxMoveSpline duration="1" center="1">)") + points + "</EfxMoveSpline>",
                              nullptr, &target);
    run(*centred, 0.5);
    // Centring subtracts half of the 20 by 10 widget: 100 - 10 = 90 and 40 - 5 = 35.
    EXPECT_NEAR(target.getPosition().x, 90.0f, 1e-3f);
    EXPECT_NEAR(target.getPosition().y, 35.0f, 1e-3f);
    run(*centred, 0.5);
    EXPECT_TRUE(centred->isFinished());
}

TEST(ValueActions, WaitRange)
{
    // A fixed seed makes the ten drawn lengths the same on each run.
    Random::seed(11);
    for (int i = 0; i < 10; ++i) {
        // The drawn length replaces the 9 s duration and has to lie from 0 up to, but not
        // including, 2 s.
        auto wait = actionFrom(R"(<EfxWait range="0.5 2" duration="9"/>)");
        ASSERT_TRUE(wait);
        EXPECT_GE(wait->getDuration(), ZTime::zero);
        EXPECT_LT(wait->getDuration(), ZTime::fromSeconds(2.0));
    }
    EXPECT_EQ(actionFrom(R"(<EfxWait duration="3"/>)")->getDuration(), ZTime::fromSeconds(3.0));
    // A range of zeros also overrides the 3 s duration, which leaves only the delay of 1 s, so a
    // single 1 s update finishes the wait.
    auto zero = actionFrom(R"(<EfxWait range="0;0" duration="3" delay="1"/>)");
    EXPECT_EQ(zero->getDuration(), ZTime::zero);
    run(*zero, 1.0);
    EXPECT_TRUE(zero->isFinished());
}

TEST(MessageActions, CommandAtItsDelayWithItsParameters)
{
    RecordingHandler handler("probe");
    auto send = actionFrom(R"(<EfxSendCmd handler="probe" cmd="go" param="a" delay="2" duration="5">
            <Param value="b"/><Param/><Param value="c"/></EfxSendCmd>)");
    ASSERT_TRUE(send);
    // The command is held back at 1.9 s and goes out when the elapsed time reaches the delay of 2
    // s. The action is then finished at once; its duration of 5 s is not waited for.
    run(*send, 1.9);
    EXPECT_TRUE(handler.commands.empty());
    run(*send, 0.1);
    ASSERT_EQ(handler.commands.size(), 1u);
    // The param attribute comes first, then the Param children in order; the child without a value
    // adds nothing.
    EXPECT_EQ(handler.lastParams, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(send->isFinished());

    auto bare = actionFrom(R"(<EfxSendCmd handler="probe" cmd="play"/>)");
    run(*bare, 0.0);
    // When no parameter is given the handler receives a list with one empty string, not an empty
    // list.
    EXPECT_EQ(handler.lastParams, (std::vector<std::string>{""}));
}

TEST(MessageActions, FinishingAChainSendsItsPendingCommand)
{
    RecordingHandler handler("probe");
    auto chain = actionFrom(R"(<ActionChain><EfxWait duration="10"/>
            <EfxSendCmd handler="probe" cmd="done"/></ActionChain>)");
    run(*chain, 1.0);
    EXPECT_TRUE(handler.commands.empty());
    // Finishing does not skip children that have not started: the 10 s wait is cut short and the
    // command behind it is sent exactly once.
    chain->finish();
    EXPECT_EQ(handler.commands, (std::vector<std::string>{"done"}));
    EXPECT_TRUE(chain->isFinished());
}

// Listens from construction on and records both forms of payload: a list of strings passed as the
// event's parameter, or the "cmd" value of a JSON event. A field keeps its earlier value when an
// event lacks that form.
struct EventProbe : EventListener {
    explicit EventProbe(const std::string& name) { listen(name); }
    bool processEvent(Event* event) override
    {
        ++count;
        if (auto* list = event->paramAs<std::vector<std::string>>())
            params = *list;
        if (auto* z = dynamic_cast<ZEvent*>(event))
            cmd = z->json().get("cmd").toString("");
        return false;
    }
    int count = 0;
    std::vector<std::string> params;
    std::string cmd;
};

TEST(MessageActions, EventsWithListsOrJson)
{
    EventProbe probe("e_probe");
    // The text is split at semicolons and commas, the parts are trimmed and empty ones dropped,
    // which leaves "x" and "y".
    auto list = actionFrom(R"(<EfxSendEvent event="e_probe" param=" x ;; y ,"/>)");
    run(*list, 0.0);
    EXPECT_EQ(probe.count, 1);
    EXPECT_EQ(probe.params, (std::vector<std::string>{"x", "y"}));
    // Text inside the element is sent as JSON. The first half second only uses up part of the 1 s
    // delay, so the count does not move until the second.
    auto json = actionFrom(R"(<EfxSendEvent event="e_probe" delay="1">{"cmd":"stop"}</EfxSendEvent>)");
    run(*json, 0.5);
    EXPECT_EQ(probe.count, 1);
    run(*json, 0.5);
    EXPECT_EQ(probe.count, 2);
    EXPECT_EQ(probe.cmd, "stop");
    // Without an event name the action still finishes, and the probe hears nothing.
    auto none = actionFrom(R"(<EfxSendEvent/>)");
    run(*none, 0.0);
    EXPECT_TRUE(none->isFinished());
    EXPECT_EQ(probe.count, 2);
}

TEST(MessageActions, SoundAndRemoval)
{
    struct Sounds : ISoundPlayer {
        void playSound(const std::string& name, bool loop) override { played.push_back("sound " + name); }
        void playVoice(const std::string& name, bool loop) override { played.push_back("voice " + name); }
        std::vector<std::string> played;
    } sounds;
    setSoundPlayer(&sounds);
    auto a = actionFrom(R"(<EfxPlaySound sound="click"/>)");
    auto b = actionFrom(R"(<EfxPlaySound sound="hello" voice="1"/>)");
    run(*a, 0.0);
    run(*b, 0.0);
    // The player is a local object, so its registration is cleared before the test returns;
    // otherwise the shared pointer would be left pointing at a destroyed object.
    setSoundPlayer(nullptr);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"sound click", "voice hello"}));

    SmallTree tree;
    auto remove = actionFrom(R"(<EfxMarkedForDelete path="b"/>)", &tree.root);
    run(*remove, 0.0);
    // The action only marks the widget. It leaves the tree when the root is next updated, for
    // which a step of zero is enough.
    EXPECT_TRUE(tree.b->isMarkedForRemoval());
    tree.root.update(ZTime::zero);
    EXPECT_EQ(tree.root.findChild("b"), nullptr);
}

// A value that fails to parse drops the action (logged); the loader never throws.
TEST(ActionLoader, UnreadableValuesDropTheAction)
{
    // One bad value costs the whole action, even when it sits in a nested Point or when the
    // action's child is readable, as with the repeat.
    const char* dropped[] = {
        R"(<EfxMove duration="1" to_x="far"/>)",
        R"(<EfxColor from="red"/>)",
        R"(<ActionRepeat repeat="many"><EfxWait/></ActionRepeat>)",
        R"(<EfxVisible visible="yes"/>)",
        R"(<EfxWait range="1 2 3"/>)",
        R"(<EfxMoveSpline><Point coor_x="a"/></EfxMoveSpline>)",
        R"(<EfxRotate from="1,x"/>)",
        // from_chars took these: a widget went to (nan, nan), a delay of nan never ended.
        R"(<EfxMove duration="1" to_x="nan"/>)",
        R"(<EfxMove duration="1" to_y="-inf"/>)",
        R"(<EfxWait duration="nan"/>)",
        R"(<EfxAlpha duration="infinity"/>)",
        R"(<EfxSendEvent event="e" delay="nan"/>)",
        // Event JSON that does not parse failed at every firing instead of at load.
        R"(<EfxSendEvent event="e">{"cmd":</EfxSendEvent>)",
    };
    for (const char* xml : dropped)
        EXPECT_FALSE(actionFrom(xml)) << xml;

    // Inside a group only the bad child is lost. Of these three children the alpha with an
    // unreadable start and the post-process element are left out, and the wait remains.
    auto group =
        actionFrom(R"(<ActionGroup><EfxAlpha from="x"/><EfxWait duration="1"/><EfxPostProcess/></ActionGroup>)");
    ASSERT_TRUE(group);
    EXPECT_EQ(static_cast<ActionGroup*>(group.get())->getChildren().size(), 1u);

    EXPECT_FALSE(actionFrom("<Unknown/>"));
    // Markup that is never closed and an empty text also give null, just as an unknown tag does.
    EXPECT_FALSE(actionFrom("<ActionGroup>"));
    EXPECT_FALSE(actionFrom(""));
    // a registered name that is not an effector creates nothing
    EXPECT_FALSE(actionFrom("<AnimController/>"));
}

TEST(ActionLoader, DeepNestingIsRefused)
{
    std::string xml;
    // The opening and closing tags match, so the refusal comes from the depth of 500 levels and
    // not from broken markup.
    for (int i = 0; i < 500; ++i)
        xml += "<ActionGroup>";
    for (int i = 0; i < 500; ++i)
        xml += "</ActionGroup>";
    EXPECT_FALSE(actionFrom(xml));
}

} // namespace

#include "animation/EffectorDelegate.h"

namespace {

TEST(ActionTree, RepeatTellsItsDelegateOnTheUpdateAfterItsLastCycle)
{
    // Declared before the action, so it is destroyed after it and the pointer held by the action
    // stays valid throughout.
    struct Delegate : EffectorDelegate {
        void onEffectorFinished(Effector*) override { ++calls; }
        int calls = 0;
    } delegate;
    auto action = actionFrom(R"(<ActionRepeat repeat="2"><EfxWait duration="1"/></ActionRepeat>)");
    action->setDelegate(&delegate);
    run(*action, 1.0, 2);
    EXPECT_TRUE(action->isFinished());
    // The second cycle ended within the last update, so the repeat is already finished but has not
    // reported it. The next update makes the call, and the one after shows that it is not
    // repeated.
    EXPECT_EQ(delegate.calls, 0);
    run(*action, 1.0);
    EXPECT_EQ(delegate.calls, 1);
    run(*action, 1.0);
    EXPECT_EQ(delegate.calls, 1);
}

} // namespace
