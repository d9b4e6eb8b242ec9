// The drag-to-reset slider, the next-episode widget and the game progress widget.
#include "ProgressFixture.h"

#include "core/app/CommandHandlerRegistry.h"
#include "progress/episode/DragResetWidget.h"
#include "progress/episode/GameProgressWidget.h"
#include "progress/episode/NextEpisodeWidget.h"
#include "render/widgets/Label.h"
#include "screens/Dialog.h"

#include <cmath>

using namespace progresstest;
using gameflow::PackageText;

namespace {

// Records the commands sent to one handler name.
class CommandLog : public CommandHandler {
public:
    explicit CommandLog(std::string name) : m_name(std::move(name))
    {
        CommandHandlerRegistry::instance().registerHandler(m_name, this);
    }
    ~CommandLog() override { CommandHandlerRegistry::instance().unregisterHandler(m_name, this); }
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        // Commands and parameters are stored at matching indices, so the first entry of each
        // belongs to the same command.
        commands.push_back(command);
        parameters.push_back(params);
        return true;
    }
    std::vector<std::string> commands;
    std::vector<std::vector<std::string>> parameters;

private:
    std::string m_name;
};

std::string sliderXml(const std::string& threshold)
{
    // The layout fixes the numbers used below: the handle's centre rests at 30, the hint's centre
    // is at 270 and the goal's at 550. An empty threshold leaves the attribute out altogether,
    // which tests the default.
    return R"(<DragResetWidget name="reset" width="600" height="100" drag="handle" target="goal" alpha="hint" reset="main_game_1")" +
           (threshold.empty() ? std::string() : " threshold=\"" + threshold + "\"") + R"(>
  <Widget name="handle" x="0" y="20" width="60" height="60"/>
  <Widget name="hint" x="220" y="20" width="100" height="60"/>
  <Widget name="goal" x="500" y="20" width="100" height="60"/>
</DragResetWidget>)";
}

// Each slider is laid out over a world with one unlocked episode, the one its reset attribute
// names.
class Slider : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        playWorld({PackageText("main_game_1", "unlocked=\"1\"")});
    }
    std::unique_ptr<DragResetWidget> shown(const std::string& threshold = "")
    {
        auto slider = make<DragResetWidget>(sliderXml(threshold));
        slider->onShow();
        return slider;
    }
    // Grabs the handle at its middle and lets it go with its centre at x.
    void dragTo(DragResetWidget& slider, float centreX, float dy = 0.0f)
    {
        // The handle rests at x 0 and y 20 and is 60 by 60, so (30, 50) is its middle. Grabbing it
        // there makes the pointer's x equal the handle's centre for the whole drag.
        ASSERT_TRUE(slider.touchDown(ofPoint(30, 50)));
        slider.touchMoved(ofPoint(centreX, 50 + dy));
        slider.touchUp(ofPoint(centreX, 50 + dy));
    }
};

TEST_F(Slider, ThresholdOfOneOrLessIsAShareOfTheTarget)
{
    struct Case {
        const char* attribute;
        float threshold;
    };
    // Here 1 and 0.5 give the same 30 as a missing attribute, so the size of a value up to one
    // makes no difference. Above one the value is used directly as a distance: 1.5 means 1.5
    // units.
    for (const Case& c : std::vector<Case>{{"", 30.0f}, {"1", 30.0f}, {"0.5", 30.0f}, {"40", 40.0f}, {"1.5", 1.5f}}) {
        auto slider = shown(c.attribute);
        EXPECT_FLOAT_EQ(slider->getThreshold(), c.threshold) << c.attribute;
    }
}

TEST_F(Slider, LetGoNearTheTargetAsks)
{
    struct Case {
        float centre;
        bool asks;
    };
    // The target's centre is at 550, the threshold 30: strictly less is needed.
    for (const Case& c : std::vector<Case>{{550, true}, {521, true}, {520, false}, {580, false}, {300, false}}) {
        progress.boxes.clear();
        auto slider = shown();
        dragTo(*slider, c.centre);
        EXPECT_EQ(progress.boxes.size(), c.asks ? 1u : 0u) << c.centre;
        EXPECT_EQ(slider->getState(), c.asks ? DragResetWidget::State::Waiting : DragResetWidget::State::Returning)
            << c.centre;
        if (c.asks) {
            const auto& box = progress.boxes.front();
            // The slider is the box's delegate, so the answer comes back to its dialogClosed().
            EXPECT_EQ(box.delegate, slider.get());
            EXPECT_EQ(box.message, "MESSAGEBOX_RESET_CONFIRM");
            EXPECT_EQ(box.button1, "MESSAGEBOX_YES");
            EXPECT_EQ(box.button2, "MESSAGEBOX_NO");
        }
    }
}

TEST_F(Slider, HandleMovesOnlySidewaysAndReturnsToRest)
{
    auto slider = shown();
    Widget* handle = slider->getHandle();
    ASSERT_TRUE(slider->touchDown(ofPoint(30, 50)));
    // The pointer moves 200 to the right of the grab point and 40 up; the handle follows the first
    // and ignores the second.
    slider->touchMoved(ofPoint(230, 10));
    EXPECT_FLOAT_EQ(handle->getRect().x, 200.0f);
    EXPECT_FLOAT_EQ(handle->getRect().y, 20.0f) << "vertical movement never moves the handle";
    // Over the fade child's centre the child is transparent.
    slider->touchMoved(ofPoint(270, 50));
    // The test runs an update before reading the fade. The tolerance is one step of an 8-bit
    // alpha.
    slider->update(kFrame);
    EXPECT_NEAR(slider->getFadeWidget()->getAlpha(), 0.0f, 1.0f / 255.0f);
    slider->touchUp(ofPoint(270, 50));
    ASSERT_EQ(slider->getState(), DragResetWidget::State::Returning);

    // About a sixth of the way per frame at 60 frames a second, snapping within 1 unit.
    float before = handle->getRect().x;
    // The handle was let go at x = 240. At 60 frames a second one frame takes off 10/60 of the
    // distance, which leaves 200.
    slider->update(kFrame);
    EXPECT_NEAR(handle->getRect().x, before * (1.0f - 10.0f / 60.0f), 0.01f);
    int frames = 1;
    // The limit of 200 frames keeps a handle that fails to settle from hanging the test.
    while (slider->getState() != DragResetWidget::State::Idle && frames < 200) {
        before = handle->getRect().x;
        slider->update(kFrame);
        ++frames;
    }
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Idle);
    // The last position before the snap can be at most about 1.2, because a sixth less brings it
    // to 1. From 240 that takes roughly 30 frames, well under the 60 allowed.
    EXPECT_LE(before, 1.0f / (1.0f - 10.0f / 60.0f) + 0.01f);
    EXPECT_FLOAT_EQ(handle->getRect().x, 0.0f);
    EXPECT_LT(frames, 60);
}

// Regression: a frame longer than a tenth of a second threw the handle past its rest.
TEST_F(Slider, LongFrameNeverOvershoots)
{
    auto slider = shown();
    dragTo(*slider, 300);
    // The handle starts at x = 270. Half a second at a rate of 10 a second would remove five times
    // the distance and land at −1080, so the share taken in one frame has to be limited.
    slider->update(ZTime::fromMilliseconds(500));
    EXPECT_GE(slider->getHandle()->getRect().x, 0.0f);
    slider->update(kFrame);
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Idle);
    EXPECT_FLOAT_EQ(slider->getHandle()->getRect().x, 0.0f);
}

TEST_F(Slider, YesRestartsTheEpisodeNoSlidesBack)
{
    CommandLog application("");
    game("main_game_1").openElement("Steam", 0, false);
    ASSERT_NE(game("main_game_1").findElement("Steam"), nullptr);
    auto slider = shown();
    Dialog noBox;
    Dialog yesBox;
    // This dialog gets no entry in the results, which is what makes it something other than an
    // answered message box.
    Dialog otherDialog;
    Dialog* no = &noBox;
    Dialog* yes = &yesBox;
    progress.results[no] = 3;
    progress.results[yes] = 1;

    dragTo(*slider, 550);
    slider->dialogClosed(no, 0);
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Returning);
    // The handle still covers 520 to 580, so the touch does hit it. It is refused because of the
    // returning state.
    EXPECT_FALSE(slider->touchDown(ofPoint(520, 50))) << "no grab before the handle is at rest";
    // Two seconds of frames are more than the slide from x = 520 needs.
    for (int i = 0; i < 120; ++i)
        slider->update(kFrame);
    ASSERT_EQ(slider->getState(), DragResetWidget::State::Idle);
    EXPECT_TRUE(application.commands.empty());

    dragTo(*slider, 550);
    // A dialog that is no message box leaves the slider waiting.
    slider->dialogClosed(&otherDialog, 0);
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Waiting);
    // A yes puts the handle at rest at once, without the slide that follows a no. It then resets
    // the episode, makes it current and sends the command to play it.
    slider->dialogClosed(yes, 0);
    EXPECT_EQ(slider->getState(), DragResetWidget::State::Idle);
    EXPECT_FLOAT_EQ(slider->getHandle()->getRect().x, 0.0f);
    EXPECT_FALSE(game("main_game_1").isElementOpened("Steam")) << "the episode was reset";
    EXPECT_EQ(flow->getCurrentGameName(), "main_game_1");
    ASSERT_EQ(application.commands, std::vector<std::string>{"play_episode"});
    EXPECT_EQ(application.parameters.front(), (std::vector<std::string>{"main_game_1", "", "1"}));
}

// The widget shows one of these two children at a time: the hints while the episode is unfinished,
// the button once it is completed.
constexpr const char* kNext = R"(<NextEpisodeWidget name="next_widget">
  <Widget name="hints"/><Button name="next_episode"/>
</NextEpisodeWidget>)";

// Two chains of two episodes, main and quest, each ending in an episode without a successor. One
// log catches commands to the application, the other those to the current screen.
class NextEpisode : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        PackageText quest("quest_1", "next=\"quest_2\"", "quest");
        playWorld({PackageText("main_game_1", "next=\"main_game_2\""), PackageText("main_game_2"), quest,
                   PackageText("quest_2", "", "quest")});
    }
    void TearDown() override
    {
        // A test may have destroyed the widget already. Otherwise it is hidden and released before
        // the base fixture takes its world down.
        if (widget)
            widget->onHide();
        widget.reset();
        ProgressTest::TearDown();
    }
    void show()
    {
        widget = make<NextEpisodeWidget>(kNext);
        widget->onShow();
    }

    CommandLog application{""};
    CommandLog screen{"cur_layout"};
    std::unique_ptr<NextEpisodeWidget> widget;
};

TEST_F(NextEpisode, CompletionChoosesTheChildOnShow)
{
    show();
    EXPECT_TRUE(widget->findChild("hints", true)->isVisible());
    EXPECT_FALSE(widget->findChild("next_episode", true)->isVisible());
    game("main_game_1").setCompleted(true);
    EXPECT_TRUE(widget->findChild("hints", true)->isVisible()) << "no refresh by itself while shown";
    widget->onHide();
    // Completion is read when the widget is shown, so it takes a hide and a new show to swap the
    // children.
    widget->onShow();
    EXPECT_FALSE(widget->findChild("hints", true)->isVisible());
    EXPECT_TRUE(widget->findChild("next_episode", true)->isVisible());
}

TEST_F(NextEpisode, NextLeadsOnOrEndsTheChain)
{
    // The two lists hold the parameters of "play_episode" and of "back". An empty list means no
    // command, while {""} means a command with one empty parameter, as at the end of the quest
    // chain. The end of the main chain opens a layout instead.
    struct Case {
        const char* current;
        std::vector<std::string> applicationCommand;
        std::vector<std::string> screenCommand;
        const char* layout;
    };
    const std::vector<Case> cases = {
        {"main_game_1", {"main_game_2", "crossfade", "1"}, {}, ""},
        {"main_game_2", {}, {}, "GameOver"},
        {"quest_1", {"quest_2", "crossfade", "1"}, {}, ""},
        {"quest_2", {}, {""}, ""},
    };
    for (const Case& c : cases) {
        // The current game is switched before showing, and the log and layout lists are cleared,
        // so each row sees the effects of its own "next".
        flow->switchToGame(c.current);
        application.parameters.clear();
        screen.commands.clear();
        screen.parameters.clear();
        progress.layouts.clear();
        show();
        CommandHandler* handler = CommandHandlerRegistry::instance().handler("next_episode");
        // While shown, the widget itself is the handler registered as "next_episode".
        ASSERT_EQ(handler, widget.get());
        EXPECT_TRUE(handler->processCommand("next", {}));
        EXPECT_FALSE(handler->processCommand("previous", {}));
        EXPECT_EQ(application.parameters.empty() ? std::vector<std::string>{} : application.parameters.front(),
                  c.applicationCommand)
            << c.current;
        if (c.screenCommand.empty()) {
            EXPECT_TRUE(screen.commands.empty()) << c.current;
        } else {
            EXPECT_EQ(screen.commands, std::vector<std::string>{"back"}) << c.current;
            EXPECT_EQ(screen.parameters.front(), c.screenCommand) << c.current;
        }
        const std::string layout = progress.layouts.empty() ? "" : progress.layouts.front().first;
        EXPECT_EQ(layout, c.layout) << c.current;
        // Hidden here because the next show() replaces the widget, and the handler name should be
        // free by then.
        widget->onHide();
    }
}

TEST_F(NextEpisode, EventMovesOnAndIsNotConsumed)
{
    show();
    // Created after the widget was shown, so the log stands behind it among the listeners.
    EventLog later({"e_next_episode", "e_next_episode_after"});
    EXPECT_FALSE(dispatchNamedEvent("e_next_episode", nullptr));
    // The widget heard it first and posted its answer within the dispatch.
    EXPECT_EQ(later.names, (std::vector<std::string>{"e_next_episode_after", "e_next_episode"}));
    EXPECT_EQ(later.senders.front(), nullptr);
    EXPECT_EQ(application.commands, std::vector<std::string>{"play_episode"});
}

TEST_F(NextEpisode, HiddenOrDestroyedItLeavesTheHandlerName)
{
    CommandHandlerRegistry& registry = CommandHandlerRegistry::instance();
    show();
    CommandHandler other;
    // Another handler takes over the name while the widget is shown. Hiding the widget must leave
    // that newer entry alone.
    registry.registerHandler("next_episode", &other);
    widget->onHide();
    EXPECT_EQ(registry.handler("next_episode"), &other);
    registry.unregisterHandler("next_episode", &other);
    // Regression: a widget destroyed while shown stayed in the registry.
    widget->onShow();
    // Destroyed without a hide, the widget has to remove itself, or the registry would keep a
    // pointer to a dead object.
    widget.reset();
    EXPECT_EQ(registry.handler("next_episode"), nullptr);
}

class GameProgress : public ProgressTest {
protected:
    // Four start elements and three to find.
    void SetUp() override
    {
        ProgressTest::SetUp();
        // The base files are written first, then elements and reactions are replaced, and the flow
        // is loaded last, since loading reads them. The services get a pointer to the new flow, so
        // it has to stay alive as long as they use it.
        writeWorld({PackageText("main_game_1", "unlocked=\"1\""), PackageText("locked")});
        device->setFile("data/flow/elements.xml", R"(<Elements>
  <Element group="Basics">Air</Element><Element group="Basics">Earth</Element>
  <Element group="Basics">Fire</Element><Element group="Basics">Water</Element>
  <Element group="Mix">Steam</Element><Element group="Mix">Mud</Element><Element group="Mix">Dust</Element>
</Elements>)");
        device->setFile("data/flow/reactions.csv", "Fire,Water,Steam\nEarth,Water,Mud\nAir,Earth,Dust\n");
        flow = std::make_unique<GameFlow>();
        flow->load();
        progress.flow = flow.get();
    }
    std::unique_ptr<GameProgressWidget> widgetFor(const std::string& name, const std::string& hide = "")
    {
        // An empty hide value leaves the attribute out, so the widget falls back on its default.
        auto widget = make<GameProgressWidget>("<GameProgressWidget name=\"p\" game=\"" + name + "\"" +
                                               (hide.empty() ? "" : " hide=\"" + hide + "\"") +
                                               "><Text name=\"value\"/></GameProgressWidget>");
        widget->onShow();
        return widget;
    }
    std::string text(GameProgressWidget& widget)
    {
        return dynamic_cast<Label*>(widget.findChild("value", true))->getText();
    }
};

TEST_F(GameProgress, WholePercentOfTheGame)
{
    Game& main = game("main_game_1");
    struct Case {
        std::vector<std::string> open;
        const char* expected;
    };
    // The rows build on each other, as elements opened earlier stay open. One of three gives 33
    // and two of three give 66, so the fraction is cut off and not rounded. The four start
    // elements do not count; otherwise the first row would not be 0%.
    const std::vector<Case> cases = {{{}, "0%"}, {{"Steam"}, "33%"}, {{"Mud"}, "66%"}, {{"Dust"}, "100%"}};
    for (const Case& c : cases) {
        for (const std::string& name : c.open)
            main.openElement(name, 0, false);
        auto widget = widgetFor("main_game_1");
        EXPECT_TRUE(widget->isVisible());
        EXPECT_EQ(text(*widget), c.expected);
    }
    // All three elements are still open, yet the changed save version makes the progress read as
    // none.
    main.setSaveVersion(1);
    EXPECT_EQ(text(*widgetFor("main_game_1")), "0%") << "a save of another episode version";
}

TEST_F(GameProgress, LockedAndCompletedGames)
{
    EXPECT_FALSE(widgetFor("locked")->isVisible());
    game("main_game_1").setCompleted(true);
    EXPECT_FALSE(widgetFor("main_game_1")->isVisible());
    // By default a completed game hides the widget; hide="0" keeps it in view. It reads 100%
    // although no element was opened, so completion overrides the count.
    auto kept = widgetFor("main_game_1", "0");
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(text(*kept), "100%");
    // An unknown game leaves the widget as laid out.
    auto unknown = widgetFor("nowhere");
    EXPECT_TRUE(unknown->isVisible());
    EXPECT_EQ(text(*unknown), "");
}

} // namespace
