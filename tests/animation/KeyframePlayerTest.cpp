/*
 * Loads small keyframe animations from XML into a ZAnimPlayer and checks what they do to a widget
 * as time is stepped. load() builds the screen and the player, onActivate() resolves the target
 * paths against services.currentLayout and starts the "auto" animation, and step() moves time on
 * through the holder. The current layout must therefore be set before activation. Named events
 * work in both directions: one can start an animation, and an EventFrame sends one to the
 * listeners defined here.
 */
#include "AnimationTestSupport.h"
#include "support/FakeWidgetServices.h"

#include "animation/ZAniFrame.h"
#include "animation/ZAnim.h"
#include "animation/ZAnimPlayer.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"

#include <tinyxml.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

// A screen "screen" holding "box" (inside "panel") and the player loaded from xml.
class KeyframeTest : public ::testing::Test {
protected:
    // The panel and box pass into the screen's ownership, so box is a borrowed pointer that dies
    // with the screen's children. Each call adds another panel and another player, so a test that
    // loads more than once has to clear both screen and holder in between.
    ZAnimPlayer* load(const std::string& playerXml)
    {
        registerAnimationOnce();
        services.currentLayout = &screen;
        auto panel = std::make_unique<Widget>("panel");
        box = new Widget("box");
        panel->addOwnedChild(std::unique_ptr<Widget>(box));
        screen.addOwnedChild(std::move(panel));
        TiXmlDocument document;
        document.Parse(("<Widget>" + playerXml + "</Widget>").c_str());
        holder.loadFromXml("layout.xml", document.RootElement());
        auto* player = dynamic_cast<ZAnimPlayer*>(holder.findChild("player"));
        // EXPECT rather than ASSERT, because the fatal macros return without a value and this
        // function returns one.
        EXPECT_TRUE(player);
        return player;
    }
    void step(double seconds) { holder.update(ZTime::fromSeconds(seconds)); }

    // Members are destroyed in reverse order, so the holder and its player go before the screen
    // whose widgets they target, and the services outlive both.
    testsupport::FakeWidgetServices services;
    Widget screen{"screen"};
    Widget holder{"holder"};
    Widget* box = nullptr;
};

// Wraps keyframes in a player with one animation "a" and one target. The raw string stops just
// after the opening quote of the target's name, so path completes that attribute; auto="a" makes
// onActivate() start the animation without an explicit play().
std::string anim(const std::string& frames, const std::string& path = "panel/box")
{
    return R"(<AnimPlayer name="player" auto="a"><Anim name="a"><Target name=")" + path + "\">" + frames +
           "</Target></Anim></AnimPlayer>";
}

// Records the events it listens for, in order of arrival. params grows only for events that carry
// a Json parameter, so it can be shorter than fired; "-" marks a parameter without "n".
struct EventCounter : EventListener {
    explicit EventCounter(std::vector<std::string> names)
    {
        for (const auto& name : names)
            listen(name);
    }
    bool processEvent(Event* event) override
    {
        fired.push_back(event->name);
        if (const Json* json = event->paramAs<Json>())
            params.push_back(json->get("n").toString("-"));
        return false;
    }
    std::vector<std::string> fired;
    std::vector<std::string> params;
};

struct ValueCase {
    const char* name;
    const char* frames;
    double seconds;
    float x, y;          // position expected (NaN: not checked)
    float degrees;       // rotation expected (NaN: not checked)
    std::uint32_t color; // colour expected (0: not checked)
};

const ValueCase kValueCases[] = {
    {"position half", R"(<PositionFrame time="0" pos="0 0"/><PositionFrame time="1" pos="100,0"/>)", 0.5, 50, 0, NAN,
     0},
    {"position holds end", R"(<PositionFrame time="0" pos="0 0"/><PositionFrame time="1" pos="100,0"/>)", 3.0, 100, 0,
     NAN, 0},
    {"position missing part keeps default", R"(<PositionFrame time="0" pos="7"/>)", 0.1, 7, 0, NAN, 0},
    {"rotation turns back through 180", R"(<RotateFrame time="0" angle="350"/><RotateFrame time="1" angle="10"/>)", 0.5,
     NAN, NAN, 180, 0},
    {"colour channels at half", R"(<ColorFrame time="0" color="ff000000"/><ColorFrame time="1" color="ffffffff"/>)",
     0.5, NAN, NAN, NAN, 0xff7f7f7fu},
    {"bad colour counts as absent", R"(<ColorFrame time="0" color="12zz"/>)", 0.1, NAN, NAN, NAN, 0xffffffffu},
    {"next of another type is ignored", R"(<PositionFrame time="0" pos="5 6"/><RotateFrame time="1" angle="90"/>)", 0.5,
     5, 6, NAN, 0},
    {"before the first keyframe nothing", R"(<PositionFrame time="1" pos="9 9"/>)", 0.5, 0, 0, NAN, 0},
};

TEST_F(KeyframeTest, ValueKeyframesInterpolate)
{
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.name);
        // Without this the path "panel/box" could still find the previous case's box.
        screen.removeAllChildren();
        ZAnimPlayer* player = load(anim(c.frames));
        box->setPosition(0, 0);
        player->onActivate();
        step(c.seconds);
        // A NaN in x skips the check of y as well, so a case gives both or neither.
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(box->getPosition().x, c.x, 1e-3);
            EXPECT_NEAR(box->getPosition().y, c.y, 1e-3);
        }
        if (!std::isnan(c.degrees)) {
            EXPECT_NEAR(box->getRotation().degrees(), c.degrees, 1e-3);
        }
        if (c.color != 0) {
            EXPECT_EQ(box->getColor(), c.color);
        }
        // The old player must go before the next load(), which looks a player up by the same name.
        holder.removeAllChildren();
    }
}

// Counts how often a target applies it.
struct CountingFrame : ZAniFrame {
    void apply(Widget*, float, const ZAniFrame*) override { ++applied; }
    int applied = 0;
};

// 0.1 s makes three steps of 1/30 s, and the frame is applied once in each. The steps together
// must still add up to the full 0.1 s.
TEST(KeyframeSteps, LongFrameIsCutIntoThirtiethsOfASecond)
{
    ZAnim animation;
    auto target = std::make_unique<ZTarget>();
    auto frame = std::make_unique<CountingFrame>();
    // Ownership moves to the target and then to the animation, so this pointer is good only while
    // the animation lives.
    CountingFrame* counter = frame.get();
    target->addFrame(std::move(frame));
    animation.addTarget(std::move(target));
    animation.start();
    animation.update(ZTime::fromSeconds(0.1));
    EXPECT_EQ(counter->applied, 3);
    EXPECT_NEAR(animation.time().toSeconds(), 0.1, 1e-9);
}

TEST_F(KeyframeTest, OneShotsFireOncePerStartAndCloseOnesAreSkipped)
{
    EventCounter counter({"kf_a", "kf_b"});
    ZAnimPlayer* player = load(anim(R"(<EventFrame time="0.01" id="kf_a"/>
        <EventFrame time="0.02" id="kf_b">{"n":2}</EventFrame>)",
                                    "nowhere"));
    player->onActivate();
    // This single step of about 0.033 s passes both events, at 0.01 and 0.02; the longer step
    // after it must not fire either again.
    step(1.0 / 30.0);
    step(1.0);
    // The earlier one-shot in the same step never fires (kept as designed); an
    // unresolved target still fires events.
    EXPECT_EQ(counter.fired, (std::vector<std::string>{"kf_b"}));
    EXPECT_EQ(counter.params, (std::vector<std::string>{"2"}));
    // Playing the animation again rearms its one-shots, so kf_b fires a second time.
    player->play("a", false);
    step(1.0);
    EXPECT_EQ(counter.fired, (std::vector<std::string>{"kf_b", "kf_b"}));
}

// Kept as designed: the loop flag is stored, but an animation never loops.
TEST_F(KeyframeTest, LoopFlagNeverLoops)
{
    ZAnimPlayer* player = load(R"(<AnimPlayer name="player" auto="a" loop="1"><Anim name="a"><Target name="box">
        <PositionFrame time="0" pos="0 0"/><PositionFrame time="1" pos="100 0"/></Target></Anim></AnimPlayer>)");
    player->onActivate();
    EXPECT_TRUE(player->loopFlag());
    // A looping animation would be back at 0.5 s here, with the box at x = 50.
    step(1.5);
    EXPECT_EQ(box->getPosition(), ofPoint(100, 0));
    step(0.5);
    EXPECT_EQ(box->getPosition(), ofPoint(100, 0));
}

TEST_F(KeyframeTest, VisibleFrameOncePerStart)
{
    ZAnimPlayer* player = load(anim(R"(<VisibleFrame time="0" visible="0"/>)"));
    player->onActivate();
    step(0.1);
    EXPECT_FALSE(box->isVisible());
    // Shows the widget again by hand: if the frame were applied on each step, the next one would
    // hide it.
    box->setVisible(true);
    step(0.1);
    EXPECT_TRUE(box->isVisible());
}

struct ConsumedProbe : EventListener {
    explicit ConsumedProbe(const std::string& name) { listen(name); }
    bool processEvent(Event*) override
    {
        ++seen;
        return false;
    }
    int seen = 0;
};

// With no "auto", activation starts nothing and the player waits for its event. Of two animations
// with the same name the first is used, which the position (3, 4) proves, and a child that is not
// an animation does no harm.
TEST_F(KeyframeTest, EventStartsNamedAnimationWithoutConsumingIt)
{
    ZAnimPlayer* player = load(R"(<AnimPlayer name="player" event="kf_start" loop="1">
        <Anim name="intro"><Target name="box"><PositionFrame pos="3 4"/></Target></Anim>
        <Anim name="intro"><Target name="box"><PositionFrame pos="9 9"/></Target></Anim>
        <Widget name="not_an_anim"/></AnimPlayer>)");
    player->onActivate();
    EXPECT_EQ(player->current(), nullptr);
    EXPECT_TRUE(player->loopFlag());
    ConsumedProbe later("kf_start");
    Json param(R"({"name":"intro"})");
    dispatchNamedEvent("kf_start", nullptr, &param);
    EXPECT_EQ(later.seen, 1);
    ASSERT_NE(player->current(), nullptr);
    EXPECT_EQ(player->current()->name(), "intro");
    // The loop="1" from the XML is replaced when the event starts an animation without asking for
    // a loop.
    EXPECT_FALSE(player->loopFlag());
    step(0.1);
    EXPECT_EQ(box->getPosition(), ofPoint(3, 4));

    // A parameter that is not JSON is ignored.
    std::string text = R"({"name":"other"})";
    // No animation is called "other", so reading this text as a name would have cleared current().
    dispatchNamedEvent("kf_start", nullptr, &text);
    EXPECT_NE(player->current(), nullptr);
    // An unknown name stops animating.
    Json unknown(R"({"name":"missing"})");
    dispatchNamedEvent("kf_start", nullptr, &unknown);
    EXPECT_EQ(player->current(), nullptr);
    // current() is already null here, so the dispatch below would show up if a hidden player still
    // listened: its parameter names a valid animation.
    player->onHide();
    dispatchNamedEvent("kf_start", nullptr, &param);
    EXPECT_EQ(player->current(), nullptr);
}

// The path is split at the comma and its parts are trimmed. The other screen holds widgets of the
// same names, so only the layout current at activation can decide which box is moved.
TEST_F(KeyframeTest, TargetsResolveAgainstTheCurrentScreen)
{
    ZAnimPlayer* player = load(anim(R"(<PositionFrame pos="1 2"/>)", " panel , box "));
    Widget other{"other"};
    auto decoy = std::make_unique<Widget>("panel");
    Widget* decoyBox = new Widget("box");
    decoy->addOwnedChild(std::unique_ptr<Widget>(decoyBox));
    other.addOwnedChild(std::move(decoy));
    player->onActivate();
    EXPECT_EQ(player->current()->targets()[0]->target(), box);
    services.currentLayout = &other;
    player->onActivate();
    step(0.1);
    EXPECT_EQ(decoyBox->getPosition(), ofPoint(1, 2));
    EXPECT_EQ(box->getPosition(), ofPoint(0, 0));
    // With no layout the target stays unresolved, and the pointer to the local screen is dropped
    // before that screen is destroyed.
    services.currentLayout = nullptr;
    player->onActivate();
    EXPECT_EQ(player->current()->targets()[0]->target(), nullptr);
}

// A resolved target destroyed later counts as unresolved: nothing is written to it.
TEST_F(KeyframeTest, DestroyedTargetIsNeverWritten)
{
    // Two kinds of keyframe, at 0 and 0.5 s, so that the one-second step below would write both
    // position and colour.
    ZAnimPlayer* player = load(anim(R"(<PositionFrame pos="1 2"/><ColorFrame time="0.5" color="ff00ff00"/>)"));
    player->onActivate();
    ASSERT_EQ(player->current()->targets()[0]->target(), box);
    screen.removeAllChildren();
    box = nullptr;
    EXPECT_EQ(player->current()->targets()[0]->target(), nullptr);
    step(1.0); // would write freed memory (caught under the sanitizers)
}

} // namespace
