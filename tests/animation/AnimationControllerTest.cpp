/*
 * Drives animation controllers from outside: an XML string puts one controller under a parent
 * widget, the parent is shown or hidden and stepped by fixed times, and the outcome is read from
 * widget alpha and the controller's state. Requests to play, pause or stop arrive by direct calls,
 * by commands sent to a handler name, by named events carrying a list of texts, and by JSON
 * events. The tests load first, then show the parent, and only then send requests or step. The
 * last tests cover requests that arrive while the controller's own tree is being updated.
 */
#include "AnimationTestSupport.h"

#include "animation/AnimationController.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/ZEvent.h"

#include <tinyxml.h>

namespace {

// A parent with a controller loaded from XML; the tree fades the parent over 1 s.
class ControllerTest : public ::testing::Test {
protected:
    // The attributes and the body are pasted into the XML as they are, so they must be well
    // formed. The fixed name "ctl" is what the lookup below relies on. With the default body the
    // parent's alpha equals the seconds played, which is how the tests read the position of the
    // tree.
    AnimationController* load(const std::string& attributes,
                              const std::string& body = R"(<EfxAlpha from="0" to="1" duration="1"/>)")
    {
        // Must come before loadFromXml, which needs the factories to turn the element names into
        // objects.
        registerAnimationOnce();
        const std::string xml =
            "<Widget><AnimController name=\"ctl\" " + attributes + ">" + body + "</AnimController></Widget>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        parent.loadFromXml("layout.xml", document.RootElement());
        auto* controller = dynamic_cast<AnimationController*>(parent.findChild("ctl"));
        EXPECT_TRUE(controller);
        return controller;
    }
    // The time goes to the parent, not to the controller, so the controller gets it as a child of
    // an updated widget.
    void step(double seconds) { parent.update(ZTime::fromSeconds(seconds)); }
    // Returns whether the command was taken: true for "play" on a known handler, false for a
    // command the controller does not know, such as "rewind".
    bool send(const std::string& handler, const std::string& command, std::vector<std::string> params = {})
    {
        return CommandHandlerRegistry::instance().dispatch(CommandBinding(command, std::move(params), handler));
    }

    // Shared by every load in a test. A test that loads more than once removes the children first,
    // as otherwise two controllers would carry the name "ctl".
    Widget parent{"panel"};
};

TEST_F(ControllerTest, AutoPlayRunsTheTreeOnItsParentUntilItEnds)
{
    auto* ctl = load(R"(autoPlay="1")");
    parent.onShow();
    EXPECT_TRUE(ctl->isPlaying());
    step(0.5);
    EXPECT_NEAR(parent.getAlpha(), 0.5f, 0.005f);
    // The played time reaches 0.5 + 0.5 = 1 s, so the tree ends and the controller stops within
    // this same update.
    step(0.5);
    EXPECT_FLOAT_EQ(parent.getAlpha(), 1.0f);
    EXPECT_FALSE(ctl->isPlaying());
    EXPECT_EQ(ctl->getState(), AnimationController::State::Stopped);
}

TEST_F(ControllerTest, CommandsPlayPauseStopAndForce)
{
    auto* ctl = load(R"(autoPlay="0" handler="anim")");
    parent.onShow();
    EXPECT_FALSE(ctl->isPlaying());
    EXPECT_TRUE(send("anim", "play"));
    step(0.4);
    EXPECT_TRUE(send("anim", "pause"));
    // Paused time does not count, so alpha stays at 0.4.
    step(0.4);
    EXPECT_NEAR(parent.getAlpha(), 0.4f, 0.005f);
    // play without force resumes where it paused
    send("anim", "play");
    // 0.4 s from before the pause plus 0.2 s gives 0.6; a rewind would have given 0.2.
    step(0.2);
    EXPECT_NEAR(parent.getAlpha(), 0.6f, 0.005f);
    // play with force rewinds
    send("anim", "play", {"force"});
    step(0.1);
    EXPECT_NEAR(parent.getAlpha(), 0.1f, 0.005f);
    EXPECT_TRUE(send("anim", "stop"));
    EXPECT_EQ(ctl->getState(), AnimationController::State::Stopped);
    // Stopping leaves the parent as the tree last set it, so alpha keeps its 0.1 however much time
    // passes.
    step(0.5);
    EXPECT_NEAR(parent.getAlpha(), 0.1f, 0.005f);
    EXPECT_FALSE(send("anim", "rewind"));
    // after deactivation the handler name is free again
    parent.onDeactivate();
    EXPECT_EQ(CommandHandlerRegistry::instance().handler("anim"), nullptr);
}

TEST_F(ControllerTest, StartConditionVetoesAndABrokenOneIsFalse)
{
    // The first condition reads well but is false, as the property holds "no"; the second lacks
    // its closing bracket. Both must block a forced and an unforced play alike.
    for (const char* condition : {"$property.go == yes", "( a == a"}) {
        parent.removeAllChildren();
        auto* ctl = load(std::string("autoPlay=\"0\" start_if=\"") + condition + "\"");
        parent.setProperty("go", "no");
        parent.onShow();
        ctl->play(true);
        EXPECT_FALSE(ctl->isPlaying()) << condition;
        ctl->play(false);
        EXPECT_FALSE(ctl->isPlaying()) << condition;
    }
    parent.removeAllChildren();
    auto* ctl = load(R"(autoPlay="0" start_if="$property.go == yes")");
    // The property does not yet read "yes" when this controller is loaded, so its playing shows
    // that the condition is evaluated later than the load.
    parent.setProperty("go", "yes");
    parent.onShow();
    ctl->play(false);
    EXPECT_TRUE(ctl->isPlaying());
}

TEST_F(ControllerTest, EventsWithTextListsDriveIt)
{
    // The blanks around the first name and the comma at the end are deliberate: names are trimmed
    // and the empty last entry is dropped.
    auto* ctl = load(R"(autoPlay="0" events=" e_anim_a ,e_anim_b,")");
    parent.onShow();
    EXPECT_EQ(ctl->getEventNames(), (std::vector<std::string>{"e_anim_a", "e_anim_b"}));
    // An empty list asks for the same as no parameter: a plain play.
    std::vector<std::string> none;
    EXPECT_FALSE(dispatchNamedEvent("e_anim_a", nullptr, &none)); // never consumed
    EXPECT_TRUE(ctl->isPlaying());
    step(0.3);
    std::vector<std::string> stop{"stop"};
    dispatchNamedEvent("e_anim_b", nullptr, &stop);
    EXPECT_FALSE(ctl->isPlaying());
    std::vector<std::string> pause{"play"};
    dispatchNamedEvent("e_anim_a", nullptr, &pause);
    step(0.3);
    std::vector<std::string> paused{"pause"};
    dispatchNamedEvent("e_anim_a", nullptr, &paused);
    EXPECT_EQ(ctl->getState(), AnimationController::State::Paused);
    std::vector<std::string> forced{"play", "force"};
    dispatchNamedEvent("e_anim_a", nullptr, &forced);
    // The forced play starts over, so alpha comes from these 0.2 s alone and not from the time
    // played before the pause.
    step(0.2);
    EXPECT_NEAR(parent.getAlpha(), 0.2f, 0.005f);
    // no parameter at all plays
    ctl->stop(true);
    dispatchNamedEvent("e_anim_a", nullptr);
    EXPECT_TRUE(ctl->isPlaying());
}

// Only a list of texts is read; an event with a parameter of another kind is ignored.
TEST_F(ControllerTest, EventsOfAnotherParameterKindAreIgnored)
{
    auto* ctl = load(R"(autoPlay="0" events="e_anim")");
    parent.onShow();
    std::string text = "stop";
    dispatchNamedEvent("e_anim", nullptr, &text);
    EXPECT_FALSE(ctl->isPlaying());
    std::int32_t number = 3;
    // An event without a parameter would start the controller, so staying stopped shows that a
    // parameter of the wrong kind is not treated as a missing one.
    dispatchNamedEvent("e_anim", nullptr, &number);
    EXPECT_FALSE(ctl->isPlaying());
    dispatchNamedEvent("e_anim", nullptr, &parent);
    EXPECT_FALSE(ctl->isPlaying());
}

TEST_F(ControllerTest, JsonEvents)
{
    auto* ctl = load(R"(autoPlay="0" events="e_anim")");
    parent.onShow();
    dispatchZEvent("e_anim", nullptr, R"({"cmd":"play","force":true})");
    EXPECT_TRUE(ctl->isPlaying());
    step(0.4);
    dispatchZEvent("e_anim", nullptr, R"({"cmd":"pause"})");
    // "force" as a number does not force: the paused tree resumes
    dispatchZEvent("e_anim", nullptr, R"({"cmd":"play","force":1})");
    // 0.4 s before the pause plus 0.1 s gives 0.5; a forced play would show 0.1 here.
    step(0.1);
    EXPECT_NEAR(parent.getAlpha(), 0.5f, 0.005f);
    // without "cmd" nothing happens
    dispatchZEvent("e_anim", nullptr, R"({"force":true})");
    EXPECT_TRUE(ctl->isPlaying());
    dispatchZEvent("e_anim", nullptr, R"({"cmd":"stop"})");
    EXPECT_FALSE(ctl->isPlaying());
}

TEST_F(ControllerTest, DisabledControllerIgnoresEventsButTakesCommands)
{
    auto* ctl = load(R"(autoPlay="0" enabled="0" events="e_anim" handler="anim2")");
    parent.onShow();
    dispatchNamedEvent("e_anim", nullptr);
    EXPECT_FALSE(ctl->isPlaying());
    // The disabled state blocks only the event route, so the same controller still starts through
    // its handler name.
    send("anim2", "play");
    EXPECT_TRUE(ctl->isPlaying());
}

TEST_F(ControllerTest, HideRewindsUnlessToldNotTo)
{
    auto* ctl = load(R"(autoPlay="1")");
    parent.onShow();
    step(0.5);
    parent.onHide();
    EXPECT_FALSE(ctl->isPlaying());
    // Auto play starts the tree on each show. It begins anew, so the next 0.1 s gives 0.1 and not
    // 0.5 + 0.1 = 0.6.
    parent.onShow();
    step(0.1);
    EXPECT_NEAR(parent.getAlpha(), 0.1f, 0.005f);

    ctl->setResetOnHide(false);
    // Auto play is switched off as well, so that showing the parent does not itself start playback
    // and hide the paused state under test.
    ctl->setAutoPlay(false);
    ctl->pause();
    parent.onHide();
    parent.onShow();
    EXPECT_EQ(ctl->getState(), AnimationController::State::Paused);
}

TEST_F(ControllerTest, PathsResolveFromTheControllerAndFinishJumpsToTheEnd)
{
    // The parent takes ownership; the raw pointer stays usable while the sibling remains its
    // child.
    auto* sibling = new Widget("sibling");
    parent.addOwnedChild(std::unique_ptr<Widget>(sibling));
    auto* ctl = load(R"(autoPlay="1")", R"(<ActionChain>
            <EfxAlpha from="0" to="1" duration="1" path="../sibling"/>
            <EfxAlpha from="1" to="0.2" duration="1"/></ActionChain>)");
    parent.onShow();
    step(0.5);
    EXPECT_NEAR(sibling->getAlpha(), 0.5f, 0.005f);
    // The second link has not begun, so the parent still has its full alpha.
    EXPECT_FLOAT_EQ(parent.getAlpha(), 1.0f);
    // Applies the end of both links in one call, the running one and the one not yet started: 1
    // for the sibling, 0.2 for the parent.
    ctl->finish();
    EXPECT_FLOAT_EQ(sibling->getAlpha(), 1.0f);
    EXPECT_NEAR(parent.getAlpha(), 0.2f, 0.005f);
    // The stopped state is expected after one more update, which needs no time of its own.
    step(0.0);
    EXPECT_FALSE(ctl->isPlaying());
}

TEST_F(ControllerTest, WithoutARootItOnlyChangesState)
{
    auto* ctl = load(R"(autoPlay="0")", "<Nothing/>");
    EXPECT_EQ(ctl->getRootAction(), nullptr);
    parent.onShow();
    ctl->play(false);
    // With no tree there is nothing that could end, so even a whole second leaves the controller
    // playing.
    step(1.0);
    EXPECT_TRUE(ctl->isPlaying());
}

} // namespace

namespace {

TEST_F(ControllerTest, DrivenByTheEventAndCommandActionsOfAnotherTree)
{
    auto* ctl = load(R"(autoPlay="0" events="e_anim_remote" handler="remote")");
    parent.onShow();
    auto start = actionFrom(R"(<EfxSendEvent event="e_anim_remote"/>)");
    // The action has no delay, so a step of zero length is enough to send the event.
    run(*start, 0.0);
    EXPECT_TRUE(ctl->isPlaying());
    auto stop = actionFrom(R"(<EfxSendEvent event="e_anim_remote" param="stop"/>)");
    run(*stop, 0.0);
    EXPECT_FALSE(ctl->isPlaying());
    auto json = actionFrom(R"(<EfxSendEvent event="e_anim_remote">{"cmd":"play","force":true}</EfxSendEvent>)");
    run(*json, 0.0);
    EXPECT_TRUE(ctl->isPlaying());
    auto pause = actionFrom(R"(<EfxSendCmd handler="remote" cmd="pause" delay="0.5"/>)");
    // Two steps of 0.25 s make up the delay of 0.5 s: the first leaves the command waiting, the
    // second reaches the delay exactly and sends it.
    run(*pause, 0.25);
    EXPECT_TRUE(ctl->isPlaying());
    run(*pause, 0.25);
    EXPECT_EQ(ctl->getState(), AnimationController::State::Paused);
}

} // namespace

namespace {

// The swap game's auto-hiding panel: the tree's last link sends an event whose listener asks
// the same controller to play again while that update is still running. The request used to
// be dropped when the update then saw the tree finished; it must start the tree again.
TEST_F(ControllerTest, APlayAskedAsTheTreeEndsStartsItAgain)
{
    auto* ctl = load(R"(autoPlay="0" events="e_anim_again")", R"(<ActionChain>
            <EfxAlpha from="0" to="1" duration="1"/>
            <EfxSendEvent event="e_anim_ended"/></ActionChain>)");
    struct Again : EventListener {
        int heard = 0;
        bool processEvent(Event*) override
        {
            ++heard;
            // Runs inside the controller's own update, as the tree's last link is what sent the
            // event being handled.
            dispatchNamedEvent("e_anim_again", nullptr);
            return false;
        }
    } again;
    again.listen("e_anim_ended");
    parent.onShow();
    ctl->play(false);
    // A chain runs one link an update: the fade ends, then the event goes out and the tree ends.
    step(1.0);
    step(0.0);
    EXPECT_EQ(again.heard, 1);
    EXPECT_TRUE(ctl->isPlaying()) << "the request made while the tree ended";
    step(0.25);
    EXPECT_NEAR(parent.getAlpha(), 0.25f, 0.005f) << "played again from its start";
    // 0.25 + 0.75 completes the second fade; the zero step after it sends the end event again.
    step(0.75);
    step(0.0);
    EXPECT_EQ(again.heard, 2);
    EXPECT_TRUE(ctl->isPlaying());
    again.unlistenAll();
    step(1.0);
    step(0.0);
    EXPECT_FALSE(ctl->isPlaying()) << "no request, so the tree ends and stops";
}

// Requests made during the update in which the tree ends apply in order once it is over: a
// play alone restarts the tree, a stop after the play wins.
TEST_F(ControllerTest, RequestsDuringTheLastUpdateApplyInOrderAfterIt)
{
    struct Case {
        const char* second; // the command sent after "play" in the same update
        bool playing;       // after that update
        float alphaAfter;   // after a further 0.1 s of the 0.5 s fade
    };
    // After a restart 0.1 s of the 0.5 s fade gives 0.1 / 0.5 = 0.2, while a stop leaves the
    // finished fade at 1.
    const Case cases[] = {
        {"play", true, 0.2f},
        {"stop", false, 1.0f},
    };
    for (const Case& c : cases) {
        parent.removeAllChildren();
        // The group sends both requests in the same update, "play" first and the second command
        // after it.
        auto* ctl =
            load(R"(autoPlay="0" events="e_anim_self")",
                 std::string(R"(<ActionChain><EfxAlpha from="0" to="1" duration="0.5"/><ActionGroup>)") +
                     R"(<EfxSendEvent event="e_anim_self" param="play"/><EfxSendEvent event="e_anim_self" param=")" +
                     c.second + R"("/></ActionGroup></ActionChain>)");
        parent.onShow();
        ctl->play(true);
        step(0.5);
        step(0.0);
        EXPECT_EQ(ctl->isPlaying(), c.playing) << c.second;
        step(0.1);
        EXPECT_NEAR(parent.getAlpha(), c.alphaAfter, 0.005f) << c.second;
    }
}

} // namespace
