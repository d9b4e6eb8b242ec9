// The mini-games menu (scores, play and locked signs, confirmed resets) and the slide-in
// animator its reset buttons ride on.

#include "game/GameFlowFixture.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/text/KeyValueMap.h"
#include "minigames/matchtrix/MiniGameBestScore.h"
#include "minigames/menu/MiniGamesMenu.h"
#include "minigames/menu/ResetBtnAnimator.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::Pair;

// Supplies a small world with two mini-games, a menu built by hand from named widgets, and fakes
// that record the layouts and message boxes asked for. A test loads the world first, then makes
// the menu, then shows it.
class MiniGamesTest : public gameflow::GameFlowTest {
protected:
    // "matchtrix" locked unless asked, "bejoined" unlocked; both with a saved score.
    void load(bool matchtrixUnlocked = false)
    {
        loadWorld({{"a", R"(unlocked="1")"},
                   {"matchtrix", matchtrixUnlocked ? R"(unlocked="1")" : "", "matchtrix"},
                   {"bejoined", R"(unlocked="1")", "bejoined"}});
        setScore("matchtrix", 1200);
        setScore("bejoined", 75);
        // The fakes get plain pointers to the flow, so they are set after the world is loaded.
        progress.flow = flow.get();
        widgets.flow = flow.get();
    }
    void setScore(const std::string& name, int score)
    {
        KeyValueMap data;
        data.setInt("score", score);
        std::string text;
        data.toString(text);
        // The score travels as the text of a key-value map, and writing it replaces the game's
        // whole "userData" property.
        game(name).setProperty("userData", text);
    }
    template <class T> T& add(Widget& parent, const std::string& name)
    {
        auto child = std::make_unique<T>();
        child->setName(name);
        // The reference is taken before the pointer is moved into the parent. It stays good
        // afterwards because the widget itself does not move, and it lasts as long as the parent
        // keeps it.
        T& made = *child;
        parent.addOwnedChild(std::move(child));
        return made;
    }
    MiniGamesMenu& makeMenu()
    {
        menu = std::make_unique<MiniGamesMenu>();
        for (const char* name : {"mt_score_value", "bej_score_value"})
            add<Label>(*menu, name);
        for (const char* name :
             {"play_matchtrix", "locked_matchtrix", "btn_reset_mt", "play_bejoined", "locked_bejoined"})
            add<Widget>(*menu, name);
        // The reset button carries its own data: "msg" is the text key of the question and "game"
        // names what to reset. The menu finds both through the widget's name in the command.
        Widget& reset = add<Widget>(*menu, "reset_bej");
        reset.setProperty("msg", "MG_RESET_BEJ");
        reset.setProperty("game", "Bejoined");
        return *menu;
    }
    // The widget has to exist, and for text() below it has to be a Label, as neither helper checks
    // for null.
    bool visible(const char* name) { return menu->findChild(name, true)->isVisible(); }
    std::string text(const char* name) { return dynamic_cast<Label*>(menu->findChild(name, true))->getText(); }
    // Answers the last box the menu asked for with the button (1 left, 2 right).
    void answer(int result)
    {
        // A deque keeps earlier boxes at their addresses as it grows, which matters because the
        // results are looked up by box address. At least one box must have been asked for, since
        // its tag is sent back to the menu.
        ZMessageBox& box = boxes.emplace_back();
        progress.results[&box] = result;
        menu->dialogClosed(&box, progress.boxes.back().tag);
    }

    testsupport::FakeProgressServices progress;
    testsupport::FakeWidgetServices widgets;
    // Declared after the fakes, so the menu is destroyed before them.
    std::unique_ptr<MiniGamesMenu> menu;
    std::deque<ZMessageBox> boxes;
};

TEST_F(MiniGamesTest, ShowsScoresAndTheSignOfEachGamesLock)
{
    load();
    MiniGamesMenu& shown = makeMenu();
    shown.onShow();
    EXPECT_EQ(text("mt_score_value"), "1200");
    EXPECT_EQ(text("bej_score_value"), "75");
    EXPECT_FALSE(visible("play_matchtrix"));
    EXPECT_TRUE(visible("locked_matchtrix"));
    EXPECT_TRUE(visible("play_bejoined"));
    EXPECT_FALSE(visible("locked_bejoined"));
    EXPECT_FALSE(visible("btn_reset_mt"));

    // Unlocked while shown: the signs switch at once.
    flow->sendUnlockNotification("matchtrix", true);
    // The flow learns of the unlock before the event goes out, and the signs are then checked
    // without a second onShow.
    dispatchNamedEvent("e_game_unlocked", nullptr);
    EXPECT_TRUE(visible("play_matchtrix"));
    EXPECT_FALSE(visible("locked_matchtrix"));
}

// The label is the best score: a game over saves a lower run score, which must not show.
TEST_F(MiniGamesTest, ShowsTheBestScoreNotTheLowerScoreOfTheSavedRun)
{
    load();
    // The label shows the larger of the kept best and the saved run. Here the best stays 5000
    // after the 4000, above the saved 1200; for the other game the saved 75 beats a best of 20.
    MiniGameBestScore::record(&game("matchtrix"), 5000);
    MiniGameBestScore::record(&game("matchtrix"), 4000);
    MiniGameBestScore::record(&game("bejoined"), 20);
    makeMenu().onShow();
    EXPECT_EQ(text("mt_score_value"), "5000");
    EXPECT_EQ(text("bej_score_value"), "75") << "the saved run is above the kept best";
}

TEST_F(MiniGamesTest, MissingWidgetsAndGamesAreSkipped)
{
    // This world has neither mini-game, so the score label keeps its "-" and no lock state can be
    // read.
    loadWorld({{"a", R"(unlocked="1")"}});
    progress.flow = flow.get();
    menu = std::make_unique<MiniGamesMenu>();
    add<Label>(*menu, "mt_score_value").setText(false, "-");
    add<Widget>(*menu, "play_bejoined");
    menu->onShow();
    EXPECT_EQ(text("mt_score_value"), "-");
    // Without its locked sign the play sign is left as it is.
    EXPECT_TRUE(visible("play_bejoined"));
}

TEST_F(MiniGamesTest, NavigationCommands)
{
    load();
    makeMenu().onShow();
    struct Case {
        std::string command;
        std::vector<std::string> params;
        bool handled;
    };
    // The second parameter of "layout" is passed on as the transition and is empty when left out,
    // while "play" drops it. A known command without parameters counts as not handled, just like
    // an unknown one.
    const Case cases[] = {
        {"layout", {"MatchTrix", "crossfade"}, true},
        {"layout", {"MainMenu"}, true},
        {"play", {"Bejoined", "ignored"}, true},
        {"layout", {}, false},
        {"reset", {}, false},
        {"swap", {"x"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu->processCommand(c.command, c.params), c.handled) << c.command;
    EXPECT_THAT(progress.layouts,
                ElementsAre(Pair("MatchTrix", "crossfade"), Pair("MainMenu", ""), Pair("Bejoined", "")));
}

// The parameter is the button that closes the box: 1 is the left one, yes, and 2 the right one.
class ResetAnswer : public MiniGamesTest, public testing::WithParamInterface<int> { };

TEST_P(ResetAnswer, TheBoxClosingSlidesTheButtonsBackAndOnlyYesResets)
{
    load();
    makeMenu().onShow();
    // Marked completed beforehand so that a reset leaves a visible trace: the flag is cleared by
    // yes and kept by no.
    game("bejoined").setCompleted(true);
    std::vector<std::string> animCommands;
    // Both recorders write to one list, which makes the order of commands across the two handlers
    // visible.
    struct Recorder : CommandHandler {
        explicit Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) { }
        bool processCommand(const std::string& command, const std::vector<std::string>&) override
        {
            log.push_back(name + " " + command);
            return true;
        }
        std::vector<std::string>& log;
        std::string name;
    } resetAnim(animCommands, "reset_anim"), leaderAnim(animCommands, "leader_anim");
    CommandHandlerRegistry::instance().registerHandler("reset_anim", &resetAnim);
    CommandHandlerRegistry::instance().registerHandler("leader_anim", &leaderAnim);

    EXPECT_TRUE(menu->processCommand("reset", {"reset_bej"}));
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes[0].message, "MG_RESET_BEJ");
    EXPECT_EQ(progress.boxes[0].button1, "MESSAGEBOX_YES");
    // The name is kept from the question until the box closes, because the answer arrives later in
    // dialogClosed with nothing but the box and its tag.
    EXPECT_EQ(menu->getPendingReset(), "Bejoined");

    const bool yes = GetParam() == 1;
    answer(GetParam());
    // The handlers are locals of this test, so they have to leave the registry before the body
    // ends.
    CommandHandlerRegistry::instance().unregisterHandler("reset_anim", &resetAnim);
    CommandHandlerRegistry::instance().unregisterHandler("leader_anim", &leaderAnim);
    // The buttons slide back after either answer, the reset group leaving before the other
    // returns.
    EXPECT_THAT(animCommands, ElementsAre("reset_anim hide", "leader_anim show"));
    EXPECT_EQ(menu->getPendingReset(), "");
    EXPECT_EQ(game("bejoined").isCompleted(), !yes);
    if (yes)
        EXPECT_THAT(progress.layouts, ElementsAre(Pair("Bejoined", "")));
    else
        EXPECT_TRUE(progress.layouts.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ResetAnswer, testing::Values(1, 2));

TEST_F(MiniGamesTest, AResetButtonThatIsNotThereAsksNothing)
{
    load();
    makeMenu().onShow();
    // The command counts as handled even though no such widget exists, unlike "reset" without a
    // parameter.
    EXPECT_TRUE(menu->processCommand("reset", {"reset_nothing"}));
    EXPECT_TRUE(progress.boxes.empty());
}

// ---- the slide-in animator

class SlideIn : public MiniGamesTest {
protected:
    // Builds a tree with two victims at known homes, (100, 200) and (10, 20), and then the
    // animator from XML. The animator joins the same root as its victims, which own no link to it
    // themselves.
    ResetBtnAnimator& makeAnimator(const char* xml)
    {
        root = std::make_unique<Widget>();
        Widget& victim = add<Widget>(*root, "victim");
        victim.setPosition(100.0f, 200.0f);
        add<Widget>(*root, "locked_victim").setPosition(10.0f, 20.0f);
        TiXmlDocument document;
        document.Parse(xml);
        auto animator = std::make_unique<ResetBtnAnimator>();
        animator->loadFromXml("", document.RootElement());
        ResetBtnAnimator& made = *animator;
        root->addOwnedChild(std::move(animator));
        return made;
    }
    Widget& victim(const char* name = "victim") { return *root->findChild(name, true); }
    void step(ResetBtnAnimator& animator, double seconds)
    {
        // Adding 0.5 rounds to the nearest count of 10 ms updates, so a product just under a whole
        // number does not lose one. A step of 0.4 s makes 40 updates.
        for (int i = 0; i < static_cast<int>(seconds * 100.0 + 0.5); ++i)
            animator.update(ZTime::fromMilliseconds(10));
    }
    bool send(const char* command)
    {
        // Goes through the registry rather than straight to the animator, so false can mean either
        // that no handler is registered under "reset" or that the handler refused the command.
        return CommandHandlerRegistry::instance().dispatch(CommandBinding(command, {}, "reset"));
    }

    std::unique_ptr<Widget> root;
};

// The offsets give the hidden places: 200 + 300 = 500 down for the first victim, 10 + 50 = 60
// across for the second. The third names a widget that is not in the tree and has to be passed
// over.
constexpr char kAnimator[] = R"(<ResetBtnAnim name="anim" handler="reset">
  <Victim name="victim" name_episode="bejoined" offset_x="0" offset_y="300" delayShow="0.5" duration="1" />
  <Victim name="locked_victim" name_episode="matchtrix" offset_x="50" offset_y="0" />
  <Victim name="nobody" name_episode="bejoined" offset_x="1" offset_y="1" />
</ResetBtnAnim>)";

TEST_F(SlideIn, EachShowHidesTheVictimsAtTheirOffsetPlace)
{
    load();
    ResetBtnAnimator& animator = makeAnimator(kAnimator);
    animator.onShow();
    EXPECT_FALSE(victim().isVisible());
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 500.0f));
    EXPECT_EQ(victim("locked_victim").getPosition(), ofPoint(60.0f, 20.0f));
    // The homes found at the first show stay.
    animator.onDeactivate();
    animator.onShow();
    // Had the second show taken the current place as home, the offset would be added twice and y
    // would be 800.
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 500.0f));
    // Takes the command handler out of the registry before the fixture destroys the animator.
    animator.onDeactivate();
}

TEST_F(SlideIn, ShowingWaitsOneDelayVisibleThenSlidesHomeWithABounce)
{
    load();
    ResetBtnAnimator& animator = makeAnimator(kAnimator);
    animator.onShow();
    EXPECT_TRUE(send("show"));
    // The state changes with the command itself, well before the victim can be seen.
    EXPECT_TRUE(animator.isShown());
    // Time adds up over the steps. At 0.4 s the first delay of 0.5 s still runs, at 0.6 s the
    // victim is visible but unmoved, at 1.1 s the second delay is over and the slide has begun,
    // and at 2.1 s the slide of 1 s has ended.
    step(animator, 0.4);
    EXPECT_FALSE(victim().isVisible());
    step(animator, 0.2);
    EXPECT_TRUE(victim().isVisible());
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 500.0f));
    // A second delay, then the slide.
    step(animator, 0.5);
    EXPECT_TRUE(animator.isAnimating());
    EXPECT_LT(victim().getPosition().y, 500.0f);
    step(animator, 1.0);
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 200.0f));
    // The victim of a locked game does not move, whatever the state says.
    EXPECT_FALSE(victim("locked_victim").isVisible());
    EXPECT_EQ(victim("locked_victim").getPosition(), ofPoint(60.0f, 20.0f));
    animator.onDeactivate();
}

TEST_F(SlideIn, CommandsWhileSlidingOrAlreadyThereChangeNothing)
{
    load();
    ResetBtnAnimator& animator = makeAnimator(kAnimator);
    animator.onShow();
    EXPECT_TRUE(send("toggle"));
    EXPECT_TRUE(send("toggle")); // ignored: the first slide runs
    EXPECT_TRUE(animator.isShown());
    // Longer than the two delays and the slide together, 0.5 + 0.5 + 1 = 2 s, so the animator is
    // at rest for the next command.
    step(animator, 3.0);
    EXPECT_TRUE(send("show"));
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_TRUE(send("hide"));
    // Hiding also changes the state at once, while the victim becomes invisible at the end of its
    // way out.
    EXPECT_FALSE(animator.isShown());
    step(animator, 3.0);
    EXPECT_FALSE(victim().isVisible());
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 500.0f));
    // The handler is still registered here, so this false is the animator refusing an unknown
    // command.
    EXPECT_FALSE(send("jump"));
    animator.onDeactivate();
    // Gone from the registry with the screen.
    EXPECT_FALSE(send("toggle"));
}

TEST_F(SlideIn, ShowStartupShowsTheVictimsAtHome)
{
    load();
    ResetBtnAnimator& animator =
        makeAnimator(R"(<ResetBtnAnim showStartup="1"><Victim name="victim" /></ResetBtnAnim>)");
    animator.onShow();
    // With showStartup no command or delay is needed. This victim names no game, and so no lock
    // holds it back.
    EXPECT_TRUE(victim().isVisible());
    EXPECT_EQ(victim().getPosition(), ofPoint(100.0f, 200.0f));
    // Without a handler name no command reaches it.
    EXPECT_FALSE(send("hide"));
}

} // namespace
