/*
 * Builds real buttons from XML, drives them with touches, hovering, time steps and direct calls,
 * and checks the log, the widget states and the drawn pixels. The fixture writes small pictures to
 * a temporary folder and installs fake services in process-wide slots before a test builds its
 * widgets. The fake handler, listener, delegate and sound hook append to one global log, so the
 * order of a click's steps can be compared as a list. Check and radio buttons add a delegate that
 * accepts, refuses or postpones a toggle. Teardown empties the slots before the objects behind
 * them go away.
 */
#include "TextWidgetSupport.h"
#include "core/app/Application.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "render/GlContextProvider.h"
#include "render/image/ImageManager.h"
#include "render/widgets/ButtonServices.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/ToolbarButton.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/WidgetTypes.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZCheckButton.h"
#include "render/widgets/ZRadioButton.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

namespace {

using textwidgettest::read;

// Pixels are packed with red in the top byte, then green, blue and alpha, so the tests below read
// red with a shift by 24 and green with a shift by 16.
constexpr std::uint32_t kRed = 0xff0000ffu;
constexpr std::uint32_t kGreen = 0x00ff00ffu;

// Everything a click reaches, in the order it was reached.
std::vector<std::string> g_log;

class Pictures : public PictureServices {
public:
    // Borrowed from the fixture, which owns the manager and clears this service before destroying
    // it.
    ImageManager* getImageManager() override { return manager; }
    ImageManager* manager = nullptr;
};

class Screen : public WidgetServices {
public:
    // Update reads this point to learn whether the pointer is still over a button, so the hover
    // test moves it separately from calling hover.
    ofPoint getLastTouchPoint() override { return lastTouch; }
    // Radio buttons take their layout name from this widget when their XML names none or says
    // "current".
    Widget* getCurrentLayout() override { return current; }
    ofPoint lastTouch;
    Widget* current = nullptr;
};

class Handler : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        // Logs the first parameter alone, so Click cmd="go" param="level1" becomes "command go
        // level1".
        g_log.push_back("command " + command + (params.empty() ? "" : " " + params[0]));
        return true;
    }
};

class Listener : public EventListener {
public:
    Listener()
    {
        // The first event comes from the XML of kOkButton; the second is the one a click sends
        // last.
        listen("button_event");
        listen("e_user_interaction");
    }
    bool processEvent(Event* event) override
    {
        const Json* param = event->paramAs<Json>();
        // The parameter is written out again by the Json writer, so expected strings carry its
        // spacing: {"a":1} in the XML is logged as { "a" : 1 }. An event without a parameter logs
        // its name alone.
        g_log.push_back("event " + event->name + (param != nullptr ? " " + param->root().write() : ""));
        senders.push_back(event->sender);
        return false;
    }
    // Kept as untyped addresses for comparing identity; they are not to be dereferenced, since a
    // sender may be gone by then.
    std::vector<void*> senders;
};

class Delegate : public ZButtonDelegate {
public:
    void onButtonClicked(ZButton* button) override { g_log.push_back("delegate " + button->getName()); }
};

// A press effect standing in for the animation controller.
class FakeEffect : public Widget {
public:
    using Widget::Widget;
    // Counters rather than flags, because one tap plays the release effect twice and the test
    // checks that number.
    int plays = 0;
    int stops = 0;
    bool shown = false;
};

class Buttons : public textwidgettest::FontFrame {
protected:
    void SetUp() override
    {
        textwidgettest::FontFrame::SetUp();
        // The log is global and would otherwise carry entries over from the test before.
        g_log.clear();
        // The types have to be registered before any XML is read, since screen() builds Button,
        // CheckButton and the others by their tag names.
        registerWidgetTypes();
        registerImageWidgetTypes();
        registerTextAndButtonTypes();
        // The path fits the folder and directory given to the image manager below, so "/btn.png"
        // in the XML finds resolution/set/btn.png under the temporary root.
        rendertest::writePng(m_root.path() / "resolution" / "set" / "btn.png", rendertest::solid(60, 30, kRed));
        rendertest::writePng(m_root.path() / "resolution" / "set" / "btn_pressed.png",
                             rendertest::solid(60, 30, kGreen));
        rendertest::writePng(m_root.path() / "resolution" / "set" / "toolbar" / "tap.png",
                             rendertest::solid(20, 20, 0x0000ffffu));
        m_images = std::make_unique<ImageManager>(nullptr, false);
        m_images->setResourceFolder(m_root.str() + "/");
        m_images->setDirectory({"set", 1.0f}, 0);
        m_pictures.manager = m_images.get();
        setPictureServices(&m_pictures);
        setWidgetServices(&m_screen);
        CommandHandlerRegistry::instance().registerHandler("game", &m_handler);
        Application::setInstance(&m_app);
        // A capture-free hook that only logs, so no audio is needed and a sound shows up in order
        // with the other click steps.
        buttonServices().playSound = [](const std::string& name, bool loop) {
            g_log.push_back("sound " + name + (loop ? " loop" : ""));
        };
    }
    void TearDown() override
    {
        // Assigning a fresh object drops the sound hook and the effect hooks together, so a test
        // that called installEffects needs no cleanup of its own.
        buttonServices() = ButtonServices{};
        Application::setInstance(nullptr);
        CommandHandlerRegistry::instance().unregisterHandler("game", &m_handler);
        setWidgetServices(nullptr);
        // The slot is emptied before m_images is reset, so the service cannot be asked for a
        // manager that is already destroyed.
        setPictureServices(nullptr);
        m_images.reset();
        textwidgettest::FontFrame::TearDown();
    }

    // A root of the screen's size holding what the XML describes.
    std::unique_ptr<Widget> screen(const std::string& children)
    {
        // The caller owns the root. Pointers got from findChild belong to the tree and end with
        // it, or sooner if the child is removed.
        auto root = std::make_unique<Widget>("root");
        read(*root, "<Widget width=\"128\" height=\"128\">" + children + "</Widget>");
        root->onShow();
        return root;
    }

    // To be called before screen(), so the hooks are in place when a button wants its effects. The
    // isEffect test by dynamic_cast matches what createEffect returns, which is what the
    // static_casts in the other hooks rely on.
    void installEffects()
    {
        ButtonServices& s = buttonServices();
        s.createEffect = [](const std::string& name, const std::string& file) -> std::unique_ptr<Widget> {
            g_log.push_back("effect " + name + " " + file);
            return std::make_unique<FakeEffect>(name);
        };
        s.isEffect = [](Widget* w) { return dynamic_cast<FakeEffect*>(w) != nullptr; };
        s.showEffect = [](Widget* w) { static_cast<FakeEffect*>(w)->shown = true; };
        s.playEffect = [](Widget* w, bool force) { ++static_cast<FakeEffect*>(w)->plays; };
        s.stopEffect = [](Widget* w, bool reset) { ++static_cast<FakeEffect*>(w)->stops; };
    }

    // Declared first among these members and so destroyed last: the folder outlives the objects
    // that read from it.
    testsupport::TempDir m_root;
    std::unique_ptr<ImageManager> m_images;
    Pictures m_pictures;
    Screen m_screen;
    Handler m_handler;
    Application m_app;
};

// The button spans x 10 to 70 and y 10 to 40, so (30, 20) is inside, (100, 100) outside and (40,
// 25) its centre. No handler is registered as "unknown", so the second Click adds nothing to the
// log.
const char* const kOkButton = R"(
  <Button name="ok" x="10" y="10" width="60" height="30" image="/btn.png" pressed="/btn_pressed.png" sound="tap">
    <Click cmd="go" param="level1" handler="game"/>
    <Click cmd="nobody" handler="unknown"/>
    <Event id="button_event">{"a":1}</Event>
    <Message name="q" value="hello"/>
  </Button>)";

TEST_F(Buttons, ClickRunsSoundCommandsEventsMessagesDelegateThenInteraction)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    ASSERT_NE(ok, nullptr);
    Delegate delegate;
    // Set on the root, yet it reaches the button below, as the entry "delegate ok" shows.
    root->setButtonDelegate(&delegate, true);
    Listener listener;

    ASSERT_TRUE(root->touchDown({30, 20}));
    EXPECT_TRUE(ok->isPressed());
    root->touchUp({30, 20});

    // The Message leaves no line here because it goes to the application's queue, which is checked
    // separately.
    const std::vector<std::string> expected{
        "sound tap",
        "command go level1",
        "event button_event { \"a\" : 1 }",
        "delegate ok",
        "event e_user_interaction {  }",
    };
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(m_app.getMessageQueue().takeMessage("q"), "hello");
    ASSERT_EQ(listener.senders.size(), 2u);
    // Senders are stored as void pointers, so the button is cast to Widget first; with another
    // base the address could differ even for the same object.
    EXPECT_EQ(listener.senders[1], static_cast<Widget*>(ok));
    EXPECT_FALSE(ok->isPressed());
}

// A click needs a press and a release inside with no excursion between them: dragging out ends the
// press, and coming back does not revive it. The corner point (10, 10) already counts as outside.
TEST_F(Buttons, TouchSequencesAgainstClicks)
{
    enum Kind { Down, Move, Up, Cancel };
    struct Step {
        Kind kind;
        float x, y;
    };
    struct Case {
        const char* label;
        std::vector<Step> steps;
        bool enabled;
        // Expected number of full clicks, checked against both the command and the sound so that
        // neither can run without the other.
        int clicks;
    };
    const Case cases[] = {
        {"tap inside", {{Down, 30, 20}, {Up, 30, 20}}, true, 1},
        {"release outside", {{Down, 30, 20}, {Up, 100, 100}}, true, 0},
        {"drag out and back", {{Down, 30, 20}, {Move, 100, 100}, {Move, 30, 20}, {Up, 30, 20}}, true, 0},
        {"move inside", {{Down, 30, 20}, {Move, 40, 25}, {Up, 40, 25}}, true, 1},
        {"down outside", {{Down, 100, 100}, {Up, 30, 20}}, true, 0},
        {"on the edge", {{Down, 10, 10}, {Up, 10, 10}}, true, 0},
        {"cancelled", {{Down, 30, 20}, {Cancel, 30, 20}}, true, 0},
        {"disabled", {{Down, 30, 20}, {Up, 30, 20}}, false, 0},
        {"two taps", {{Down, 30, 20}, {Up, 30, 20}, {Down, 31, 21}, {Up, 31, 21}}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_log.clear();
        // A new tree for each case, so a press left over from one sequence cannot affect the next.
        auto root = screen(kOkButton);
        auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
        ok->setEnabled(c.enabled);
        for (const Step& s : c.steps) {
            const ofPoint p(s.x, s.y);
            switch (s.kind) {
            case Down:
                root->touchDown(p);
                break;
            case Move:
                root->touchMoved(p);
                break;
            case Up:
                root->touchUp(p);
                break;
            case Cancel:
                root->touchCancelled(p);
                break;
            }
        }
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "command go level1"), c.clicks);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "sound tap"), c.clicks);
        // However the sequence ended, by click, drag, cancel or refusal, no pressed look may
        // remain.
        EXPECT_EQ(ok->getPressedOverlay(), nullptr);
        EXPECT_FALSE(ok->isPressed());
    }
}

TEST_F(Buttons, PressedImageIsLaidOverWhileTheFingerIsDown)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    EXPECT_EQ(frame(*root).at(40, 25), kRed);
    root->touchDown({30, 20});
    ASSERT_NE(ok->getPressedOverlay(), nullptr);
    EXPECT_EQ(frame(*root).at(40, 25), kGreen);
    // The picture change comes from an overlay, so the state name stays empty during an ordinary
    // press.
    EXPECT_EQ(ok->getState(), "");
    // Leaving the button removes the overlay at once, without waiting for the release.
    root->touchMoved({100, 100});
    EXPECT_EQ(ok->getPressedOverlay(), nullptr);
    EXPECT_EQ(frame(*root).at(40, 25), kRed);
}

// Hidden mid-press (its screen left): the overlay showed the pressed picture that the hide
// releases, so it goes with the press, and the late release clicks nothing.
TEST_F(Buttons, HiddenWhilePressedDropsThePressedLook)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(root->touchDown({30, 20}));
    ASSERT_NE(ok->getPressedOverlay(), nullptr);
    root->onHide();
    EXPECT_EQ(ok->getPressedOverlay(), nullptr);
    EXPECT_FALSE(ok->isPressed());
    // Shown again before the release, so the missing click is due to the dropped press and not to
    // the screen being hidden.
    root->onShow();
    EXPECT_EQ(frame(*root).at(40, 25), kRed);
    root->touchUp({30, 20});
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "sound tap"), 0);
    EXPECT_EQ(frame(*root).at(40, 25), kRed);
}

// A click whose command destroys the button: nothing of the click runs on the freed button.
TEST_F(Buttons, ButtonDestroyedByItsOwnClick)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    ASSERT_NE(ok, nullptr);
    Delegate delegate;
    root->setButtonDelegate(&delegate, true);
    // Deletes the button from inside its own click. The entry is logged before the removal, and
    // afterwards the test looks the button up again instead of using the old pointer.
    class Remover : public CommandHandler {
    public:
        bool processCommand(const std::string& command, const std::vector<std::string>&) override
        {
            g_log.push_back("command " + command);
            root->removeChild(root->findChild("ok"));
            return true;
        }
        Widget* root = nullptr;
    } remover;
    remover.root = root.get();
    // The name "game" belongs to the fixture's handler, so it is freed for the remover and given
    // back afterwards; the remover is a local and must not stay registered, and TearDown expects
    // its own handler.
    CommandHandlerRegistry::instance().unregisterHandler("game", &m_handler);
    CommandHandlerRegistry::instance().registerHandler("game", &remover);
    ASSERT_TRUE(root->touchDown({30, 20}));
    root->touchUp({30, 20});
    CommandHandlerRegistry::instance().unregisterHandler("game", &remover);
    CommandHandlerRegistry::instance().registerHandler("game", &m_handler);
    EXPECT_EQ(root->findChild("ok"), nullptr);
    // The list stops at the command: the event, the delegate call and the closing interaction
    // event are all skipped once the button is gone.
    EXPECT_EQ(g_log, (std::vector<std::string>{"sound tap", "command go"}));
    (void)frame(*root);
}

TEST_F(Buttons, DefaultClickSoundAndOverride)
{
    auto root = screen(R"(<Button name="b" x="0" y="0" width="50" height="50"/>)");
    auto* b = dynamic_cast<ZButton*>(root->findChild("b"));
    // Needed for the last part: with no sound hook, the interaction event is what proves the click
    // ran through.
    Listener listener;
    root->touchDown({20, 20});
    root->touchUp({20, 20});
    // The sound is the first step of a click, so it is at the front; "click" is used when the XML
    // gives no sound.
    EXPECT_EQ(g_log.front(), "sound click");
    g_log.clear();
    b->setClickSoundOverride("letter");
    // Runs the click steps directly, with no touch before it.
    b->click();
    EXPECT_EQ(g_log.front(), "sound letter");
    EXPECT_EQ(b->getClickSound(), "letter");
    // Without a sound service nothing is played and nothing breaks.
    buttonServices().playSound = nullptr;
    g_log.clear();
    b->click();
    ASSERT_FALSE(g_log.empty());
    EXPECT_EQ(g_log.back(), "event e_user_interaction {  }");
}

TEST_F(Buttons, StatesImagesAndChildren)
{
    auto root = screen(R"(
      <Button name="s" x="0" y="0" width="60" height="30" image="/btn.png" pressed="/btn.png">
        <State name="pressed" image="/btn_pressed.png"/>
        <State image="/btn.png"/>
        <State name="lit" image="/btn_pressed.png"/>
        <Widget name="normal" width="1" height="1"/>
        <Widget name="pressed" width="1" height="1"/>
      </Button>)");
    auto* s = dynamic_cast<ZButton*>(root->findChild("s"));
    ASSERT_NE(s, nullptr);
    // The path is kept without the leading slash written in the XML.
    EXPECT_EQ(s->getStateImagePath("lit"), "btn_pressed.png");
    EXPECT_TRUE(s->hasStateImage("lit"));
    // Children named after a state are shown and hidden with it; the one called "normal" goes with
    // the empty state.
    Widget* normal = s->findChild("normal");
    Widget* pressed = s->findChild("pressed");
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    // A "pressed" State turns the pressed look into state children, not an overlay.
    root->touchDown({20, 20});
    EXPECT_EQ(s->getPressedOverlay(), nullptr);
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    root->touchUp({20, 20});
    EXPECT_TRUE(normal->isVisible());

    s->setState("lit");
    // The "lit" state draws btn_pressed.png, which the fixture filled with green.
    EXPECT_EQ(frame(*root).at(30, 15), kGreen);
    s->setState("lit");
    EXPECT_EQ(s->getState(), "lit");
    s->setState("nothing"); // no image: the last one stays
    EXPECT_EQ(frame(*root).at(30, 15), kGreen);
}

TEST_F(Buttons, PressClicksWithoutATouchAndKeepsThePressedState)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    // Unlike a touch, which shows an overlay and leaves the state empty, press() clicks at once
    // and stays in the "pressed" state until something resets it.
    ok->press();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "command go level1"), 1);
    EXPECT_EQ(ok->getState(), "pressed");
    EXPECT_TRUE(ok->isPressed());
    EXPECT_EQ(frame(*root).at(40, 25), kGreen);
    ok->setState("");
    EXPECT_EQ(frame(*root).at(40, 25), kRed);
    // Hiding ends the press even though no finger was ever down.
    ok->onHide();
    EXPECT_FALSE(ok->isPressed());
}

TEST_F(Buttons, DisabledStateSurvivesTheEndOfAPress)
{
    auto root = screen(kOkButton);
    auto* ok = dynamic_cast<ZButton*>(root->findChild("ok"));
    root->touchDown({30, 20});
    // Changing the state in the middle of a press takes the overlay away immediately.
    ok->setState("disabled");
    EXPECT_EQ(ok->getPressedOverlay(), nullptr);
    EXPECT_EQ(ok->getState(), "disabled");
    root->touchDown({30, 20});
    // Dragging out would normally bring the plain look back; here it must not replace "disabled"
    // with the empty state.
    root->touchMoved({120, 120});
    EXPECT_EQ(ok->getState(), "disabled");
}

TEST_F(Buttons, HoverGlowAndSound)
{
    auto root = screen(R"(<Button name="h" x="0" y="0" width="60" height="30" image="/btn.png"/>)");
    auto* h = dynamic_cast<ZButton*>(root->findChild("h"));
    // The hover sound is named by a property; the click sound is separate.
    h->setProperty("sfx_btn_hover", "hover");
    m_screen.lastTouch = {20, 20};
    EXPECT_TRUE(root->hover({20, 20}));
    // A second hover inside the same button is no new entry, so the sound count stays at one.
    EXPECT_TRUE(root->hover({21, 20}));
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "sound hover"), 1);
    root->update(ZTime::fromSeconds(0.2));
    // Hovering for 0.2 s brings the glow to 0.5. After the pointer leaves, 0.1 s takes off 0.2,
    // giving 0.3, and a further full second brings it down to exactly 0, not below.
    EXPECT_NEAR(h->getGlow(), 0.5f, 1e-5f);
    m_screen.lastTouch = {100, 100}; // the pointer left
    root->update(ZTime::fromSeconds(0.1));
    EXPECT_NEAR(h->getGlow(), 0.3f, 1e-5f);
    root->update(ZTime::fromSeconds(1.0));
    EXPECT_EQ(h->getGlow(), 0.0f);
}

TEST_F(Buttons, GlowDrawsThePictureAgainAdditively)
{
    rendertest::writePng(m_root.path() / "resolution" / "set" / "grey.png", rendertest::solid(60, 30, 0x808080ffu));
    auto root = screen(R"(<Button name="g" x="0" y="0" width="60" height="30" image="/grey.png"/>)");
    auto* g = dynamic_cast<ZButton*>(root->findChild("g"));
    const std::uint32_t plain = frame(*root).at(30, 15);
    EXPECT_NEAR(static_cast<int>(plain >> 24), 0x80, 1);
    g->setGlow(0.5f); // a second drawing at alpha 0.15
    const std::uint32_t lit = frame(*root).at(30, 15);
    // Alpha 0.15 is 38 of 255, so the second drawing adds 128 * 38 / 255 = 19 to the grey of 128,
    // about 147. The tolerance covers rounding in blending.
    EXPECT_NEAR(static_cast<int>(lit >> 24), 0x80 + 0x80 * 38 / 255, 2);
    // Red and green must rise by the same amount, so the grey gets brighter without a tint.
    EXPECT_EQ((lit >> 24) & 0xFF, (lit >> 16) & 0xFF);
}

TEST_F(Buttons, PressEffectsPlayOnPressAndRelease)
{
    installEffects();
    auto root = screen(R"(<Button name="e" x="0" y="0" width="60" height="30"/>)");
    auto* e = dynamic_cast<ZButton*>(root->findChild("e"));
    auto* down = dynamic_cast<FakeEffect*>(e->getDownEffect());
    auto* up = dynamic_cast<FakeEffect*>(e->getUpEffect());
    ASSERT_NE(down, nullptr);
    ASSERT_NE(up, nullptr);
    EXPECT_TRUE(down->shown);
    // The down effect is requested first, under a fixed name and file, although the XML says
    // nothing about effects.
    EXPECT_EQ(g_log[0], "effect button_down_effect interface/button_down_effect.xml");
    root->touchDown({20, 20});
    EXPECT_EQ(down->plays, 1);
    root->touchUp({20, 20});
    // The release look runs in the click and again after it.
    EXPECT_EQ(down->stops, 2);
    EXPECT_EQ(up->plays, 2);
    // With effects off, the next press leaves the play count where it was.
    e->setEffectsEnabled(false);
    root->touchDown({20, 20});
    EXPECT_EQ(down->plays, 1);
}

// ---- check, radio and toolbar buttons

class ToggleDelegate : public ZCheckButtonDelegate {
public:
    // The button passes the member function that finishes the toggle. Calling it with true accepts
    // and with false refuses; for Later, button and function are stored so the test can answer
    // after the tap has returned.
    void onToggleRequest(ZCheckButton* button, Commit commit) override
    {
        ++requests;
        if (answer == Answer::Later) {
            pendingButton = button;
            pendingCommit = commit;
        } else {
            (button->*commit)(answer == Answer::Accept);
        }
    }
    enum class Answer { Accept, Refuse, Later } answer = Answer::Accept;
    int requests = 0;
    // Filled for Later alone, and valid as long as the button's tree lives.
    ZCheckButton* pendingButton = nullptr;
    Commit pendingCommit = nullptr;
};

// Both children are needed: the button shows one and hides the other, and changes neither if one
// is missing.
const char* const kCheck = R"(
  <CheckButton name="c" x="0" y="0" width="60" height="30">
    <Widget name="on" width="60" height="30"/>
    <Widget name="off" width="60" height="30"/>
  </CheckButton>)";

// The default point lies inside a 60 by 30 button at the origin; tests with several buttons pass
// their own.
void tap(Widget& root, float x = 20, float y = 15)
{
    root.touchDown({x, y});
    root.touchUp({x, y});
}

TEST_F(Buttons, CheckButtonStateMachine)
{
    struct Case {
        const char* label;
        ToggleDelegate::Answer answer;
        bool startOn;
        int state;
        // While an answer is pending, the child still showing is dimmed to 0.5 and visibility has
        // not switched yet. Tapping an off button with Later gives kTurningOn, "off" visible at
        // 0.5 and "on" hidden at 1.0.
        float onAlpha, offAlpha;
        bool onVisible;
    };
    using A = ToggleDelegate::Answer;
    const Case cases[] = {
        {"off, accepted", A::Accept, false, ZCheckButton::kOn, 1.0f, 1.0f, true},
        {"off, refused", A::Refuse, false, ZCheckButton::kOff, 1.0f, 1.0f, false},
        {"on, accepted", A::Accept, true, ZCheckButton::kOff, 1.0f, 1.0f, false},
        {"on, refused: back on at full alpha", A::Refuse, true, ZCheckButton::kOn, 1.0f, 1.0f, true},
        {"off, answered later", A::Later, false, ZCheckButton::kTurningOn, 1.0f, 0.5f, false},
        {"on, answered later", A::Later, true, ZCheckButton::kTurningOff, 0.5f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto root = screen(kCheck);
        auto* check = dynamic_cast<ZCheckButton*>(root->findChild("c"));
        ToggleDelegate delegate;
        delegate.answer = c.answer;
        check->setDelegate(&delegate);
        Delegate buttonDelegate;
        // The qualified call is needed because the check button's own setDelegate hides the one of
        // the base class. This second delegate must stay silent.
        check->ZButton::setDelegate(&buttonDelegate);
        if (c.startOn)
            check->setOn();
        g_log.clear();
        tap(*root);
        EXPECT_EQ(delegate.requests, 1);
        EXPECT_EQ(check->getState(), c.state);
        Widget* on = check->findChild("on");
        Widget* off = check->findChild("off");
        EXPECT_EQ(on->isVisible(), c.onVisible);
        EXPECT_EQ(off->isVisible(), !c.onVisible);
        // One half stored in a byte comes back as 127/255 or 128/255, about 0.498 or 0.502, so an
        // exact comparison would fail.
        EXPECT_NEAR(on->getAlpha(), c.onAlpha, 0.01f); // kept as a byte
        EXPECT_NEAR(off->getAlpha(), c.offAlpha, 0.01f);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "delegate c"), 0) << "no button delegate for check buttons";

        if (c.answer == A::Later) {
            // The second tap must not ask again; the stored answer then completes the first
            // request, turning off into on or on into off.
            tap(*root); // refused while pending
            EXPECT_EQ(delegate.requests, 1);
            (delegate.pendingButton->*delegate.pendingCommit)(true);
            EXPECT_EQ(check->getState(), c.startOn ? ZCheckButton::kOff : ZCheckButton::kOn);
        }
    }
}

TEST_F(Buttons, CheckButtonWithoutDelegateWaitsForCode)
{
    auto root = screen(kCheck);
    auto* check = dynamic_cast<ZCheckButton*>(root->findChild("c"));
    // With nobody to ask, the tap leaves the button pending, and further taps change nothing until
    // commitToggle is called. False returns it to the state it came from.
    tap(*root);
    EXPECT_EQ(check->getState(), ZCheckButton::kTurningOn);
    tap(*root);
    EXPECT_EQ(check->getState(), ZCheckButton::kTurningOn);
    check->commitToggle(false);
    EXPECT_EQ(check->getState(), ZCheckButton::kOff);
    // Sets the state directly, without a request or a pending step.
    check->setOn();
    EXPECT_EQ(check->getState(), ZCheckButton::kOn);
}

// Regression: a release outside moved the button to pending without asking anybody, and
// the pending button then refused every later tap.
TEST_F(Buttons, CheckButtonReleasedOutsideStaysUsable)
{
    auto root = screen(kCheck);
    auto* check = dynamic_cast<ZCheckButton*>(root->findChild("c"));
    ToggleDelegate delegate;
    check->setDelegate(&delegate);
    root->touchDown({20, 15});
    root->touchUp({100, 100});
    EXPECT_EQ(check->getState(), ZCheckButton::kOff);
    EXPECT_EQ(delegate.requests, 0);
    // Full alpha shows that the dimming of a pending toggle never started or was undone.
    EXPECT_FLOAT_EQ(check->findChild("off")->getAlpha(), 1.0f);
    tap(*root);
    EXPECT_EQ(delegate.requests, 1);
    EXPECT_EQ(check->getState(), ZCheckButton::kOn);
}

TEST_F(Buttons, ReadOnlyAndChildlessCheckButtons)
{
    auto root = screen(R"(
      <CheckButton name="r" x="0" y="0" width="60" height="30" read_only="true">
        <Widget name="on"/><Widget name="off"/>
      </CheckButton>
      <CheckButton name="n" x="0" y="40" width="60" height="30" read_only="no">
        <Widget name="on"/>
      </CheckButton>)");
    auto* readOnly = dynamic_cast<ZCheckButton*>(root->findChild("r"));
    ToggleDelegate delegate;
    readOnly->setDelegate(&delegate);
    // Hits the first button alone, since the second starts at y 40.
    tap(*root);
    EXPECT_EQ(readOnly->getState(), ZCheckButton::kOff);
    EXPECT_EQ(delegate.requests, 0);

    auto* noOff = dynamic_cast<ZCheckButton*>(root->findChild("n"));
    EXPECT_FALSE(noOff->isReadOnly());
    // The state calls are made on a button without an "off" child. "on" has to remain visible
    // after setOff, or the button would show nothing.
    noOff->setOn();
    noOff->setOff();
    EXPECT_TRUE(noOff->findChild("on")->isVisible()) << "without both children nothing is changed";
}

TEST_F(Buttons, RadioGroupIsExclusiveWithinItsScreen)
{
    // Declared before the root, so the widget that lends its name outlives the radio buttons.
    Widget current("S");
    m_screen.current = &current;
    // Buttons exclude each other when both group and layout match. Here a, b and c share G on S, h
    // differs by group and t by layout. Button c has no on and off children but still takes part.
    auto root = screen(R"(
      <RadioButton name="a" group="G" x="0" y="0" width="30" height="30"><Widget name="on"/><Widget name="off"/></RadioButton>
      <RadioButton name="b" group="G" layout="current" x="40" y="0" width="30" height="30"><Widget name="on"/><Widget name="off"/></RadioButton>
      <RadioButton name="c" group="G" x="80" y="0" width="30" height="30"/>
      <RadioButton name="h" group="H" x="0" y="40" width="30" height="30"/>
      <RadioButton name="t" group="G" layout="T" x="40" y="40" width="30" height="30"/>)");
    auto radio = [&](const char* name) { return dynamic_cast<ZRadioButton*>(root->findChild(name)); };
    EXPECT_EQ(radio("a")->getLayoutName(), "S");
    EXPECT_EQ(radio("t")->getLayoutName(), "T");
    // Gives the tap on a something to turn off within its group, and two buttons, h and t, that it
    // must leave on.
    for (const char* name : {"b", "c", "h", "t"})
        radio(name)->setOn();

    ToggleDelegate delegate;
    // Set on a alone; b stays without a delegate, which the last part of the test depends on.
    radio("a")->setRadioDelegate(&delegate);
    tap(*root, 15, 15);
    EXPECT_EQ(radio("a")->getState(), ZCheckButton::kOn);
    EXPECT_EQ(radio("b")->getState(), ZCheckButton::kOff);
    EXPECT_EQ(radio("c")->getState(), ZCheckButton::kOff);
    EXPECT_EQ(radio("h")->getState(), ZCheckButton::kOn) << "another group";
    EXPECT_EQ(radio("t")->getState(), ZCheckButton::kOn) << "another screen";

    // An on radio button cannot be tapped off.
    tap(*root, 15, 15);
    EXPECT_EQ(delegate.requests, 1);
    EXPECT_EQ(radio("a")->getState(), ZCheckButton::kOn);

    // Without a delegate a tap stays pending until code commits.
    tap(*root, 55, 15);
    EXPECT_EQ(radio("b")->getState(), ZCheckButton::kTurningOn);
    // The commit is what turns b on and switches a off.
    radio("b")->commitToggle(true);
    EXPECT_EQ(radio("b")->getState(), ZCheckButton::kOn);
    EXPECT_EQ(radio("a")->getState(), ZCheckButton::kOff);
}

TEST_F(Buttons, ToolbarHighlightFollowsThePressAndATap)
{
    auto root = screen(R"(<ToolbarButton name="tb" x="0" y="0" width="60" height="40"/>)");
    auto* tb = dynamic_cast<ToolbarButton*>(root->findChild("tb"));
    ASSERT_NE(tb, nullptr);
    // The default path, used because the XML names no tap image; the fixture writes a blue picture
    // there.
    EXPECT_EQ(tb->getTapImagePath(), "/toolbar/tap.png");
    EXPECT_FALSE(tb->isHighlighted());

    root->touchDown({20, 20});
    // 120 steps of 1/60 s show that the highlight does not run out while the finger stays down.
    for (int i = 0; i < 120; ++i) // held for 2 s
        root->update(ZTime::fromSeconds(1.0 / 60));
    EXPECT_TRUE(tb->isHighlighted());
    EXPECT_EQ(frame(*root).at(30, 20), 0x0000ffffu) << "the highlight under the button";
    root->touchUp({20, 20});
    EXPECT_TRUE(tb->isHighlighted());
    // After a tap the highlight lingers for about 0.3 s: still there at 0.29 s, gone at 0.29 +
    // 0.02 = 0.31 s.
    root->update(ZTime::fromSeconds(0.29));
    EXPECT_TRUE(tb->isHighlighted());
    root->update(ZTime::fromSeconds(0.02));
    EXPECT_FALSE(tb->isHighlighted());

    root->touchDown({20, 20});
    root->touchUp({100, 100});
    EXPECT_FALSE(tb->isHighlighted()) << "a release outside sets no highlight";
}

TEST_F(Buttons, ButtonWithATextLabelDrawsItsCaption)
{
    // The caption colour is written with alpha first, so ff00ff00 is opaque green, which stands
    // out from the red picture. The text includes two characters outside ASCII, given as character
    // references.
    auto root = screen(R"(
      <Button name="play" x="4" y="40" width="120" height="40" image="/btn.png">
        <Text name="caption" font="Body" text="Gr&#xFC;&#xDF;e" align="CH" width="120" height="40" color="ff00ff00"/>
      </Button>)");
    frame(*root); // lays the caption out
    const host::Pixels px = frame(*root);
    int green = 0;
    // Scans exactly the button's area, x 4 to 123 and y 40 to 79, counting strongly green pixels
    // with little red; blended glyph edges are left out.
    for (int y = 40; y < 80; ++y)
        for (int x = 4; x < 124; ++x)
            if (((px.at(x, y) >> 16) & 0xFF) > 0xC0 && (px.at(x, y) >> 24) < 0x40)
                ++green;
    // A low bound on purpose: it proves that glyphs were drawn without depending on their exact
    // shapes.
    EXPECT_GT(green, 30);
    // Two pixels in from the corner, away from the centred text, the picture must still show
    // through.
    EXPECT_EQ(px.at(6, 42), kRed);
}

} // namespace
