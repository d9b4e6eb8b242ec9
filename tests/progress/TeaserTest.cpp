// The cutscene screen and its widgets: stages on the clock, on taps, on the back key and on
// a music track that can or cannot seek; effector ids; voices; the watched time; the flash,
// the captions (the floating row and the flights are in the element play tests, over the
// element picture atlas).
#include "ProgressFixture.h"

#include "core/app/ApplicationFrame.h"
#include "core/app/CommandHandler.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/Event.h"
#include "play/PlayRegistration.h"
#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementImagesManager2.h"
#include "progress/teaser/BlinkFullScreen.h"
#include "progress/teaser/FloatingElements.h"
#include "progress/teaser/FlyingElements.h"
#include "progress/teaser/LayoutTeaser.h"
#include "progress/teaser/TeaserTextAlpha.h"
#include "progress/teaser/TeaserTextFromLeft.h"
#include "render/widgets/Label.h"
#include "render/widgets/XmlDocumentCache.h"
#include "screens/ScreenServices.h"

#include <cmath>

namespace {

using namespace progresstest;

// The music and voices the screen asks for: a track that plays (or not), can seek (or not)
// and stands where the test puts it.
class FakeMusic : public ScreenServices {
public:
    FakeMusic() { setScreenServices(this); }
    ~FakeMusic() override { setScreenServices(nullptr); }

    bool playTrack(const std::string& name) override
    {
        log.push_back("play " + name);
        playing = allowed;
        return allowed;
    }
    void stopTrack(const std::string& name) override
    {
        log.push_back("stop " + name);
        playing = false;
    }
    bool isTrackPlaying() override { return playing; }
    ZTime getTrackPosition() override { return position; }
    bool canSeekTrack() override { return seekable; }
    void setTrackPosition(const ZTime& at) override
    {
        log.push_back("seek " + std::to_string(static_cast<int>(at.milliseconds())));
        seeked = at;
    }
    const void* playVoice(const std::string& name) override
    {
        log.push_back("voice " + name);
        return &handle;
    }
    void stopVoice(const std::string& name, const void* voice) override
    {
        log.push_back("stop voice " + name + (voice == &handle ? "" : " ?"));
    }
    void playSound(const std::string& name) override { log.push_back("sound " + name); }

    bool allowed = true;
    bool playing = false;
    bool seekable = false;
    ZTime position;
    ZTime seeked;
    int handle = 0;
    std::vector<std::string> log;
};

class Commands : public CommandHandler {
public:
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        std::string line = command;
        for (const std::string& param : params)
            line += " " + param;
        calls.push_back(line);
        return true;
    }
    std::vector<std::string> calls;
};

class Teaser : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        registerPlayTypes();
        application->setResourceFolder("res");
        application->setAspectFolder("test");
        useTexts({{"S1", "one"}, {"S2", "two"}, {"S3", "three"}});
        CommandHandlerRegistry::instance().registerHandler("", &commands);
    }
    void TearDown() override
    {
        CommandHandlerRegistry::instance().unregisterHandler("", &commands);
        widgets.currentLayout = nullptr;
        screen.reset();
        application->setFrame(nullptr);
        ProgressTest::TearDown();
    }

    // The screen reading the script (root attributes, widgets and stages) and shown.
    LayoutTeaser& play(const std::string& attributes, const std::string& body)
    {
        device->setFile("res/aspect/test/teaser/t.xml", "<Layout " + attributes + ">" +
                                                            R"(<Text name="teaser_text" width="100" height="20"/>)" +
                                                            body + "</Layout>");
        // Each script is read afresh, not from the documents cached by an earlier one.
        XmlDocumentCache::instance().clear();
        screen = std::make_unique<LayoutTeaser>();
        screen->setXmlFile("teaser/t.xml");
        screen->loadPendingXml();
        widgets.currentLayout = screen.get();
        screen->onShow();
        screen->onActivate();
        return *screen;
    }
    std::string caption() { return dynamic_cast<Label*>(screen->findChild("teaser_text", true))->getText(); }

    FakeMusic music;
    Commands commands;
    std::unique_ptr<LayoutTeaser> screen;
};

constexpr const char* kThreeStages = R"(<Stage text="S1"/><Stage text="S2"/><Stage text="S3"/>)";

// A script of one stage is finished at show; taps change nothing and post nothing.
TEST_F(Teaser, OneStageFinishesAtOnce)
{
    EventLog events({"event_teaser_skip"});
    LayoutTeaser& teaser = play("", R"(<Stage text="S1" time="5"/>)");
    EXPECT_TRUE(teaser.isFinished());
    EXPECT_EQ(caption(), "S1");
    teaser.touchUp(ofPoint(5, 5, 0));
    teaser.update(kFrame);
    EXPECT_EQ(caption(), "S1");
    EXPECT_TRUE(events.names.empty());
}

// Without times each stage ends on the frame after it starts; with them on the clock, from
// the moment of the change.
TEST_F(Teaser, StagesOnTheClock)
{
    LayoutTeaser& teaser = play("", kThreeStages);
    EXPECT_EQ(caption(), "S1");
    teaser.update(kFrame);
    EXPECT_EQ(caption(), "S2");
    teaser.update(kFrame);
    EXPECT_EQ(caption(), "S3");
    EXPECT_TRUE(teaser.isFinished());

    LayoutTeaser& timed =
        play(R"(stage_time="1")", R"(<Stage text="S1" time="0.5"/><Stage text="S2"/><Stage text="S3"/>)");
    for (int frame = 0; frame < 29; ++frame)
        timed.update(kFrame);
    EXPECT_EQ(caption(), "S1");
    timed.update(kFrame);
    timed.update(kFrame);
    EXPECT_EQ(caption(), "S2");
    EXPECT_NEAR(timed.getStageEnd().toSeconds(), timed.getStageClock().toSeconds() + 1.0 - kFrame.toSeconds(), 0.02);
}

// Regression: a time that is not a number keeps the default stage time (logged) instead of 0.
TEST_F(Teaser, NumberThatIsNotANumberKeepsTheDefault)
{
    LayoutTeaser& teaser = play(R"(stage_time="2" skip="x")", R"(<Stage text="S1" time="soon"/><Stage text="S2"/>)");
    EXPECT_DOUBLE_EQ(teaser.getDefaultStageTime().toSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(teaser.getStageEnd().toSeconds(), 2.0);
    EXPECT_TRUE(teaser.isSkippable());
}

// "skip" 0 hides the skip widget and makes taps do nothing; the back key still skips.
TEST_F(Teaser, SkipZeroLeavesTheBackKey)
{
    LayoutTeaser& teaser = play(R"(skip="0" stage_time="10")",
                                std::string(R"(<Widget name="skip" width="10" height="10"/>)") + kThreeStages);
    EXPECT_FALSE(teaser.findChild("skip")->isVisible());
    teaser.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(caption(), "S1");
    EXPECT_TRUE(teaser.onBack());
    EXPECT_EQ(caption(), "S2");

    LayoutTeaser& skippable =
        play(R"(stage_time="10")", std::string(R"(<Widget name="skip" width="10" height="10"/>)") + kThreeStages);
    EXPECT_TRUE(skippable.findChild("skip")->isVisible());
    EventLog events({"event_teaser_skip"});
    skippable.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(caption(), "S2");
    ASSERT_EQ(events.names.size(), 1u);
}

// A seekable track: the tap moves the music to the stage end and the stage changes on the
// next frame; an unseekable one: the tap starts every remaining stage.
TEST_F(Teaser, MusicPacesTheStages)
{
    music.seekable = true;
    LayoutTeaser& teaser = play(R"(music="intro" stage_time="10")", kThreeStages);
    EXPECT_EQ(music.log.front(), "play intro");
    music.position = ZTime::fromSeconds(3);
    teaser.update(kFrame);
    EXPECT_DOUBLE_EQ(teaser.getStageClock().toSeconds(), 3.0) << "the clock follows the track";
    teaser.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(music.log.back(), "seek 10000");
    EXPECT_EQ(caption(), "S1") << "not in the tap itself";
    music.position = music.seeked;
    teaser.update(kFrame);
    EXPECT_EQ(caption(), "S2");

    music.seekable = false;
    LayoutTeaser& unseekable = play(R"(music="intro" stage_time="10")", kThreeStages);
    unseekable.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(caption(), "S3");
    EXPECT_TRUE(unseekable.isFinished());
    unseekable.onHide();
    EXPECT_EQ(music.log.back(), "stop intro");

    // Music switched off: the clock runs on frame time and a tap starts the next stage.
    music.allowed = false;
    LayoutTeaser& silent = play(R"(music="intro" stage_time="10")", kThreeStages);
    silent.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(caption(), "S2");
}

// Generated ids count per showing: cloud1, cloud2; "stop" cloud1 leaves cloud2; a new
// showing starts at 1 with nothing left over.
TEST_F(Teaser, EffectorIds)
{
    const std::string body = R"(<Image name="cloud" width="10" height="10"/>
        <Stage><Action name="move_speed" item="cloud" speed_x="60"/><Action name="move_speed" item="cloud" speed_y="6"/></Stage>
        <Stage><Action name="stop" id="cloud1"/><Action name="rotate_speed" item="cloud" speed="90" id="spin"/>
               <Action name="move_sin" item="cloud" amp_x="3"/><Action name="rotate_speed" item="cloud"/></Stage>)";
    LayoutTeaser& teaser = play(R"(stage_time="10")", body);
    EXPECT_NE(teaser.getEffectors().findNamed("cloud1"), nullptr);
    EXPECT_NE(teaser.getEffectors().findNamed("cloud2"), nullptr);
    Widget* cloud = teaser.findChild("cloud", true);
    teaser.update(ZTime::fromSeconds(0.5));
    EXPECT_NEAR(cloud->getRect().x, 30.0f, 0.01f);
    EXPECT_NEAR(cloud->getRect().y, 3.0f, 0.01f);
    teaser.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(teaser.getEffectors().findNamed("cloud1"), nullptr);
    EXPECT_NE(teaser.getEffectors().findNamed("cloud2"), nullptr);
    EXPECT_NE(teaser.getEffectors().findNamed("spin"), nullptr);
    EXPECT_NE(teaser.getEffectors().findNamed("cloud3"), nullptr) << "move_sin";
    EXPECT_EQ(teaser.getEffectors().size(), 3u) << "rotate_speed without a speed is ignored";

    teaser.onHide();
    EXPECT_TRUE(teaser.getEffectors().isEmpty());
    teaser.onShow();
    EXPECT_EQ(teaser.getEffectors().size(), 2u);
    EXPECT_NE(teaser.getEffectors().findNamed("cloud1"), nullptr);
    EXPECT_EQ(teaser.getEffectors().findNamed("cloud3"), nullptr);
}

// A second voice stops the first; a skip stops the one playing; "voice" without id is
// ignored; "command" and "custom" reach their handlers; the flash comes with its sound.
TEST_F(Teaser, VoicesCommandsAndTheFlash)
{
    const std::string body = R"(<BlinkFullScreen name="blink" time="1"/>
        <FloatingElements name="row" width="100" height="50" elements="Air,Fire"/>
        <Stage><Action name="voice" id="hello"/><Action name="voice" id="again"/><Action name="voice"/>
               <Action name="command" cmd="play_episode" param="quest_1"><Param value="none"/><Param value="1"/></Action>
               <Action name="command" param="nothing"/>
               <Action name="custom" item="row" cmd="drop"/><Action name="custom" item="blink" cmd="drop"/>
               <Action name="no_such_action" item="row"/></Stage>
        <Stage/>)";
    LayoutTeaser& teaser = play(R"(stage_time="10")", body);
    EXPECT_EQ(music.log, (std::vector<std::string>{"sound quest_intro_transition", "voice hello", "stop voice hello",
                                                   "voice again"}));
    EXPECT_EQ(commands.calls, std::vector<std::string>{"play_episode quest_1 none 1"});
    auto* row = dynamic_cast<FloatingElements*>(teaser.findChild("row", true));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getRow().size(), 1u);
    EXPECT_NE(row->getDropping(), nullptr);
    EXPECT_TRUE(teaser.findChild("blink")->isVisible());
    teaser.touchUp(ofPoint(5, 5, 0));
    EXPECT_EQ(music.log[4], "stop voice again");
}

// "show" makes its widget visible and plays its controllers; the next stage ends them.
TEST_F(Teaser, ShowPlaysControllersUntilTheNextStage)
{
    const std::string body = R"(<Widget name="panel" visible="0" width="10" height="10">
          <Image name="box" width="10" height="10"/>
          <AnimController name="slide" autoPlay="0"><EfxMove path="../box" from_x="0" from_y="0" to_x="100" to_y="0" duration="2"/></AnimController>
        </Widget>
        <Stage><Action name="show" item="panel"/></Stage><Stage/>)";
    LayoutTeaser& teaser = play(R"(stage_time="10")", body);
    EXPECT_TRUE(teaser.findChild("panel", true)->isVisible());
    Widget* box = teaser.findChild("box", true);
    teaser.update(ZTime::fromSeconds(1));
    EXPECT_NEAR(box->getRect().x, 50.0f, 1.0f);
    teaser.touchUp(ofPoint(5, 5, 0));
    EXPECT_NEAR(box->getRect().x, 100.0f, 0.01f) << "jumped to its end";
}

// Hiding reports the watched time with the screen as sender.
TEST_F(Teaser, HidePostsTheWatchedTime)
{
    struct Watch : EventListener {
        Watch() { listen("event_teaser_watch_time"); }
        bool processEvent(Event* event) override
        {
            sender = event->sender;
            if (const auto* time = event->paramAs<ZTime>())
                seconds = time->toSeconds();
            return false;
        }
        void* sender = nullptr;
        double seconds = -1.0;
    } watch;
    LayoutTeaser& teaser = play(R"(stage_time="10")", kThreeStages);
    for (int frame = 0; frame < 90; ++frame)
        teaser.update(kFrame);
    teaser.onHide();
    EXPECT_EQ(watch.sender, static_cast<void*>(static_cast<Widget*>(&teaser)));
    EXPECT_NEAR(watch.seconds, 1.5, 1e-6);
}

// A missing script leaves the screen finished with its widgets.
TEST_F(Teaser, MissingScriptIsFinished)
{
    screen = std::make_unique<LayoutTeaser>();
    screen->setXmlFile("teaser/none.xml");
    screen->loadPendingXml();
    widgets.currentLayout = screen.get();
    screen->onShow();
    EXPECT_TRUE(screen->isFinished());
    screen->touchUp(ofPoint(1, 1, 0));
}

class CutsceneWidgets : public ProgressTest { };

// A flash of 1 s: 255 when shown, 127 half a second later, hidden after a second, 255 again
// when shown again; a flash of 0 s is hidden at its first update.
TEST_F(CutsceneWidgets, FlashFades)
{
    auto blink = make<BlinkFullScreen>(R"(<BlinkFullScreen time="1"/>)");
    EXPECT_FALSE(blink->isVisible());
    blink->setVisible(true);
    EXPECT_EQ(blink->currentAlpha(), 255);
    blink->update(ZTime::fromSeconds(0.5));
    EXPECT_EQ(blink->currentAlpha(), 127);
    blink->update(ZTime::fromSeconds(0.5));
    EXPECT_FALSE(blink->isVisible());
    blink->setVisible(true);
    EXPECT_EQ(blink->currentAlpha(), 255);

    for (const char* time : {"0", "-1", "x"}) {
        auto instant = make<BlinkFullScreen>(std::string(R"(<BlinkFullScreen time=")") + time + "\"/>");
        instant->setVisible(true);
        EXPECT_EQ(instant->currentAlpha(), 0) << time;
        instant->update(kFrame);
        EXPECT_FALSE(instant->isVisible()) << time;
    }
}

// Captions: the fade of duration 0 shows the end alpha at once on each new text; the slide
// with move time 0 only sways.
TEST_F(CutsceneWidgets, Captions)
{
    auto fade =
        make<TeaserTextAlpha>(R"(<TeaserTextAlpha x="10" width="50" height="10" duration="0" from="0.2" to="0.8"/>)");
    fade->onShow();
    fade->setText(false, "hello");
    EXPECT_FLOAT_EQ(fade->getAlpha(), 0.8f);
    auto slow =
        make<TeaserTextAlpha>(R"(<TeaserTextAlpha x="10" width="50" height="10" duration="2" amp="4" speed="0.5"/>)");
    slow->onShow();
    slow->setText(false, "hello");
    slow->update(ZTime::fromSeconds(1));
    EXPECT_NEAR(slow->getAlpha(), 0.5f, 0.01f);
    EXPECT_NEAR(slow->getRect().x, 14.0f, 1e-3);

    widgets.virtualWidth = 1000;
    auto slide = make<TeaserTextFromLeft>(
        R"(<TeaserTextFromLeft x="10" width="50" height="10" move_time="0.5" amp="5" speed="0.5"/>)");
    slide->onShow();
    slide->setText(false, "hello");
    EXPECT_NEAR(slide->getRect().x, -990.0f, 1e-3) << "a screen width to the left";
    slide->update(ZTime::fromSeconds(0.5));
    EXPECT_NEAR(slide->getRect().x, 10.0f, 1e-3);
    slide->update(ZTime::fromSeconds(1));
    EXPECT_NEAR(slide->getRect().x, 15.0f, 1e-3);
    auto still = make<TeaserTextFromLeft>(
        R"(<TeaserTextFromLeft x="10" width="50" height="10" move_time="0" amp="5" speed="0.5"/>)");
    still->onShow();
    still->setText(false, "hello");
    EXPECT_NEAR(still->getRect().x, 10.0f, 1e-3);
}

} // namespace
