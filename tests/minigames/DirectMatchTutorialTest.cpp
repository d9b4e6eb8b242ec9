// The swap game's tutorial talking with its screen through events, and the engine's HUD
// commands and debug keys.
#include "DirectMatchFixture.h"

#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "game/Game.h"
#include "minigames/directmatch/Tutorial.h"
#include "render/widgets/Label.h"
#include "support/FakeWidgetServices.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace directmatchtest;
using vo_directmatch::Tutorial;

// The names of the tutorial's requests to the screen, in order.
class Requests : public EventListener {
public:
    Requests()
    {
        for (const char* name : {"e_bj_hide_tool_bar", "e_bj_show_tool_bar", "e_bj_show_tutorial",
                                 "e_bj_auto_hide_tutorial", "e_bj_hide_tutorial"})
            listen(name);
    }
    ~Requests() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        sent.push_back(event->name);
        return false;
    }
    // What was sent since the last call.
    std::vector<std::string> take() { return std::exchange(sent, {}); }

    std::vector<std::string> sent;
};

// The screen's answer when one of its animations has ended.
void answer(const char* name)
{
    Event event(name, nullptr);
    EventBus::instance().dispatch(&event);
}

using Names = std::vector<std::string>;

TEST(DirectMatchTutorial, WithoutALabelNothingShowsAndTheToolBarReturns)
{
    testsupport::FakeDevice::install();
    Requests requests;
    Tutorial tutorial;
    tutorial.reset();
    EXPECT_FALSE(tutorial.isActive());
    tutorial.requestStep("match");
    EXPECT_TRUE(tutorial.isActive());
    EXPECT_TRUE(tutorial.slowsTime());
    EXPECT_EQ(requests.take(), Names{"e_bj_hide_tool_bar"});
    answer("e_bj_hud_hidden");
    EXPECT_EQ(requests.take(), Names{"e_bj_show_tool_bar"});
    answer("e_bj_hud_showed");
    EXPECT_EQ(tutorial.getToolBarState(), Tutorial::kShown);
    // The step stays pending, so the tutorial stays active until the next reset.
    EXPECT_TRUE(tutorial.isActive());
    EXPECT_FALSE(tutorial.stepRecord("nothing").shown);
    EXPECT_TRUE(tutorial.getSteps().contains("nothing"));
}

// The screen with its label "tutorial", as the game's layout has it.
class DirectMatchTutorialOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::FakeDevice::install();
        label = new Label("tutorial");
        screen.addChild(label);
        services.currentLayout = &screen;
        tutorial.reset();
    }

    testsupport::FakeWidgetServices services;
    Widget screen{"bejoined"};
    Label* label = nullptr; // owned by the screen
    Requests requests;
    Tutorial tutorial;
};

TEST_F(DirectMatchTutorialOnScreen, TheWholeHandshakeForOneStepAndOneQueuedWhileItShows)
{
    tutorial.requestStep("startup");
    EXPECT_EQ(requests.take(), Names{"e_bj_hide_tool_bar"});
    EXPECT_EQ(label->getText(), "");
    answer("e_bj_hud_hidden");
    EXPECT_EQ(requests.take(), Names{"e_bj_show_tutorial"}); // startup does not hide by itself
    EXPECT_EQ(label->getText(), "BEJ_TUT_STARTUP");
    EXPECT_EQ(tutorial.getPanelState(), Tutorial::kChanging);
    answer("e_bj_tutorial_showed");
    EXPECT_EQ(tutorial.getPanelState(), Tutorial::kShown);
    EXPECT_TRUE(tutorial.isActive());
    EXPECT_FALSE(tutorial.slowsTime());
    EXPECT_EQ(tutorial.activeStep(), "startup");

    // A request while a step is on screen only queues; the field slows down for it.
    tutorial.requestStep("match");
    EXPECT_EQ(requests.take(), Names{});
    EXPECT_EQ(label->getText(), "BEJ_TUT_STARTUP");
    EXPECT_TRUE(tutorial.slowsTime());
    tutorial.hideIfCurrent("nomatch"); // not the step on screen
    EXPECT_EQ(requests.take(), Names{});
    tutorial.hideIfCurrent("startup");
    EXPECT_EQ(requests.take(), Names{"e_bj_hide_tutorial"});
    // Hidden: the queued step follows at once, the tool bar staying away.
    answer("e_bj_tutorial_hidden");
    EXPECT_EQ(requests.take(), (Names{"e_bj_show_tutorial", "e_bj_auto_hide_tutorial"}));
    EXPECT_EQ(label->getText(), "BEJ_TUT_MATCH");
    answer("e_bj_tutorial_showed");
    EXPECT_EQ(tutorial.activeStep(), "match");
    EXPECT_TRUE(tutorial.slowsTime());
    // The screen hides the auto-hiding text by itself; nothing pending: the tool bar returns.
    answer("e_bj_tutorial_hidden");
    EXPECT_EQ(requests.take(), Names{"e_bj_show_tool_bar"});
    EXPECT_TRUE(tutorial.isActive()) << "until the tool bar is back";
    answer("e_bj_hud_showed");
    EXPECT_FALSE(tutorial.isActive());
    EXPECT_FALSE(tutorial.slowsTime());
    EXPECT_EQ(tutorial.activeStep(), "");
}

TEST_F(DirectMatchTutorialOnScreen, ADuplicateShowsOnceAndAShownStepIsNotRequestedAgain)
{
    tutorial.requestStep("chain");
    tutorial.requestStep("chain");
    tutorial.requestStep("no_such_step");
    EXPECT_EQ(tutorial.getPending(), (std::deque<std::string>{"chain", "chain"}));
    answer("e_bj_hud_hidden");
    answer("e_bj_tutorial_showed");
    EXPECT_EQ(requests.take(), (Names{"e_bj_hide_tool_bar", "e_bj_show_tutorial", "e_bj_auto_hide_tutorial"}));
    // The second copy is dropped when the panel has gone.
    answer("e_bj_tutorial_hidden");
    EXPECT_EQ(requests.take(), Names{"e_bj_show_tool_bar"});
    answer("e_bj_hud_showed");
    EXPECT_TRUE(tutorial.getPending().empty());
    tutorial.requestStep("chain");
    EXPECT_TRUE(tutorial.getPending().empty());
    EXPECT_EQ(requests.take(), Names{});
    EXPECT_FALSE(tutorial.isActive());
}

TEST_F(DirectMatchTest, AStepShownInTheSaveIsNotRequestedAgain)
{
    Game game;
    game.setProperty("userData",
                     "version = 1.0; tutorial_match = 1; tutorial_chain = 0; fieldContents = " + std::string(41, ','));
    engine->readElements(&game);
    engine->setTables(testElements(), testReactions());
    engine->buildLevels();
    ASSERT_TRUE(engine->load());
    EXPECT_TRUE(engine->tutorial().stepRecord("match").shown);
    EXPECT_FALSE(engine->tutorial().stepRecord("startup").shown) << "an absent key reads as not shown";
    engine->tutorial().requestStep("match");
    EXPECT_TRUE(engine->tutorial().getPending().empty());
    engine->tutorial().requestStep("chain");
    EXPECT_EQ(engine->tutorial().getPending(), std::deque<std::string>{"chain"});
}

TEST_F(DirectMatchTest, HudCommandsChangeTheViewAndAreIgnoredWhileTheTutorialIsActive)
{
    SoundLog sounds;
    fill({"", "", "", "", "", "SSSSSS", "FWSSSS"});
    struct Case {
        const char* command;
        std::int32_t from;
        std::int32_t to;
    } const cases[] = {
        {"help", LayoutMatchDirect::kPlaying, LayoutMatchDirect::kHelp},
        {"log", LayoutMatchDirect::kPlaying, LayoutMatchDirect::kLog},
        {"back", LayoutMatchDirect::kHelp, LayoutMatchDirect::kPlaying},
        {"back", LayoutMatchDirect::kLog, LayoutMatchDirect::kPlaying},
        {"back", LayoutMatchDirect::kLevelUp, LayoutMatchDirect::kLevelUp},
        {"unknown", LayoutMatchDirect::kHelp, LayoutMatchDirect::kHelp},
    };
    for (const Case& c : cases) {
        engine->setState(c.from);
        engine->onCommand(c.command);
        EXPECT_EQ(engine->getState(), c.to) << c.command << " from " << c.from;
    }
    EXPECT_EQ(sounds.count("click"), 6);
    engine->setState(LayoutMatchDirect::kPlaying);
    engine->onCommand("hint");
    EXPECT_EQ(sounds.count("hint"), 1);
    EXPECT_NEAR(engine->getHintCountdown(), 11.0f, 1e-4f);

    // While a step is pending the HUD is not listened to.
    engine->tutorial().reset();
    engine->tutorial().requestStep("match");
    engine->onCommand("help");
    engine->onCommand("hint");
    EXPECT_EQ(engine->getState(), LayoutMatchDirect::kPlaying);
    EXPECT_EQ(sounds.count("click"), 7);
    EXPECT_EQ(sounds.count("hint"), 1);
}

// 'z' reshuffles, 'x' shows a hint and 'p' pauses and resumes, only in builds with the debug
// codes; without them every key does nothing.
TEST_F(DirectMatchTest, DebugKeysOnlyWithTheDebugCodes)
{
    SoundLog sounds;
    fill({"", "", "", "", "", "SSSSSS", "FWSSSS"});
    engine->keyPressed('x');
    engine->keyPressed('z');
    engine->keyPressed('p');
    engine->keyPressed('q');
#if VY_DEBUG_CODES
    EXPECT_EQ(sounds.count("hint"), 1);
    EXPECT_EQ(engine->shuffleQueue().size(), 1u);
    EXPECT_TRUE(engine->isPaused());
    // Paused, the field stands still: the reshuffle does not go on.
    run(3.0f);
    EXPECT_EQ(engine->shuffleQueue().size(), 1u);
    engine->keyPressed('p');
    EXPECT_FALSE(engine->isPaused());
    run(3.0f);
    EXPECT_TRUE(engine->shuffleQueue().empty());
#else
    EXPECT_EQ(sounds.count("hint"), 0);
    EXPECT_TRUE(engine->shuffleQueue().empty());
    EXPECT_FALSE(engine->isPaused());
    EXPECT_EQ(nameAt(0, 6), "Fire");
#endif
}

} // namespace
