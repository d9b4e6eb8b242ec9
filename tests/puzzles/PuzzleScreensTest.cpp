// The puzzle play screens: the win box once per completion with the episode's picture, the
// refusal boxes, the target help, and the landscape screen's left pane.

#include "game/GameFlowFixture.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/MessageQueue.h"
#include "game/GameTypes.h"
#include "puzzles/PuzzleLayout.h"
#include "puzzles/PuzzlePortraitLayout.h"
#include "render/widgets/ZImage.h"
#include "screens/Dialog.h"
#include "screens/PaneControllerWidget.h"
#include "support/FakeProgressServices.h"
#include "support/FakeWidgetServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// The landscape screen with the commands it sends itself written down.
class RecordingPuzzleLayout : public PuzzleLayout {
public:
    // Notes the pane and then hands the command on to the real screen, so recording does not
    // change what happens. A left_pane without parameters is noted as an empty string instead of
    // reading past the end of the list.
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override
    {
        if (command == "left_pane")
            leftPanes.push_back(params.empty() ? "" : params[0]);
        return PuzzleLayout::processCommand(command, params);
    }
    std::vector<std::string> leftPanes;
};

// Adjacent literals join into one string. The tests expect these values back: Stone as the target,
// WIN_TEXT as the win box's message and the path as its icon.
constexpr char kParameters[] = R"(<Param name="targetElement">Stone</Param>)"
                               R"(<Param name="winMsg">WIN_TEXT</Param>)"
                               R"(<Param name="winIcon">/puzzles/win.png</Param>)";

// Puts the game "p" of type "puzzle" in play next to "main". A test builds its own screen, through
// showLandscape() or directly, and leaves hiding and destroying it to TearDown.
class PuzzleScreens : public gameflow::GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // Episodes of the type "puzzle" play as puzzle games.
        registerGameTypes();
        gameflow::PackageText puzzle("p", R"(unlocked="1")", "puzzle");
        puzzle.parameters = kParameters;
        loadWorld({{"main", R"(unlocked="1")"}, puzzle});
        flow->switchToGame("p");
        // Both fakes hold plain pointers to the flow owned by the fixture. Setting them to null is
        // how a test plays without a current game.
        progress.flow = flow.get();
        widgets.flow = flow.get();
    }
    // The screen is hidden and destroyed before the base takes the game world down. It is null
    // when a test stopped before making one.
    void TearDown() override
    {
        if (screen != nullptr)
            screen->onHide();
        screen.reset();
        GameFlowTest::TearDown();
    }
    RecordingPuzzleLayout& showLandscape()
    {
        auto made = std::make_unique<RecordingPuzzleLayout>();
        // Taken before the pointer is moved into screen. The move hands over ownership and leaves
        // the object where it is, so the returned reference holds until screen is replaced or
        // reset.
        RecordingPuzzleLayout& landscape = *made;
        auto panes = std::make_unique<PaneControllerWidget>();
        panes->setName("left");
        // The pane names the tests expect from the screen's commands. The panes are in place
        // before the show, since the screen picks its opening pane while it is shown and
        // activated.
        for (const char* name : {"game", "hints", "log_panel"}) {
            auto pane = std::make_unique<Widget>();
            pane->setName(name);
            panes->addOwnedChild(std::move(pane));
        }
        made->addOwnedChild(std::move(panes));
        screen = std::move(made);
        screen->onShow();
        screen->onActivate();
        return landscape;
    }
    // Needs a screen with a controller named "left", as showLandscape() builds it; on another
    // screen this would dereference null.
    PaneControllerWidget& leftPanes() { return *dynamic_cast<PaneControllerWidget*>(screen->findChild("left", true)); }
    // One line per box: template, tag, message, then the two buttons around a bar. "1 WIN_TEXT
    // CONTINUE|" is tag 1 with an empty second button. Boxes recorded by the progress fake, such
    // as the refusals, do not appear here.
    std::vector<std::string> winBoxes() const
    {
        std::vector<std::string> found;
        for (const auto& box : services.boxes)
            found.push_back(box.templatePath + " " + std::to_string(box.tag) + " " + box.message + " " + box.button1 +
                            "|" + box.button2);
        return found;
    }

    testsupport::FakeProgressServices progress;
    testsupport::FakeWidgetServices widgets;
    std::unique_ptr<Layout> screen;
};

TEST_F(PuzzleScreens, TheWinBoxShowsOncePerCompletion)
{
    game("p").setCompleted(true);
    showLandscape();
    EXPECT_THAT(winBoxes(), ElementsAre("message_box/msg_box_puzzle_win.xml 1 WIN_TEXT CONTINUE|"));
    // The mark that the win has been announced is kept as a property of the game, not in the
    // screen, and it is what holds back further boxes.
    EXPECT_EQ(game("p").getString("showWinDlg", ""), "1");
    // Back from another screen: no second box.
    screen->onDeactivate();
    screen->onActivate();
    screen->onHide();
    screen->onShow();
    screen->onActivate();
    EXPECT_EQ(winBoxes().size(), 1u);

    // An undo took the win back and the puzzle was won again.
    game("p").setProperty("showWinDlg", "0");
    // An activation without a new show is enough to bring the box once the mark is "0".
    screen->onActivate();
    EXPECT_EQ(winBoxes().size(), 2u);
}

TEST_F(PuzzleScreens, AnOpenPuzzleShowsNoWinBoxAndOpensTheGamePane)
{
    RecordingPuzzleLayout& landscape = showLandscape();
    EXPECT_TRUE(services.boxes.empty());
    // The show and the activation together send exactly one left_pane command.
    EXPECT_THAT(landscape.leftPanes, ElementsAre("game"));
    EXPECT_EQ(landscape.getTarget(), "Stone");
}

TEST_F(PuzzleScreens, ASolvedPuzzleOpensWithTheLogPane)
{
    game("p").setCompleted(true);
    // Marks the win as already announced, so that just the choice of pane is left to see.
    game("p").setProperty("showWinDlg", "1");
    RecordingPuzzleLayout& landscape = showLandscape();
    EXPECT_THAT(landscape.leftPanes, ElementsAre("log_panel"));
    EXPECT_TRUE(services.boxes.empty());
}

TEST_F(PuzzleScreens, ChangePaneTogglesTheHints)
{
    showLandscape();
    // Goes through the registry under the target "puzzle" and not straight to the screen, so this
    // also checks that the shown screen is registered there. The result tells whether the command
    // was handled.
    const auto send = [](std::vector<std::string> params) {
        return CommandHandlerRegistry::instance().dispatch(CommandBinding("change_pane", std::move(params), "puzzle"));
    };
    // Sixty updates of 50 ms make 3 seconds, time for a pane change to finish before the current
    // pane is read.
    const auto settle = [this] {
        for (int i = 0; i < 60; ++i)
            screen->update(ZTime::fromMilliseconds(50));
    };
    settle();
    EXPECT_EQ(leftPanes().getCurrentPane(), "game");
    // Without parameters the command switches between the two panes: game to hints here, and back
    // to game on the next call. A named pane, as further below, is opened directly.
    EXPECT_TRUE(send({}));
    settle();
    EXPECT_EQ(leftPanes().getCurrentPane(), "hints");
    EXPECT_TRUE(send({}));
    settle();
    EXPECT_EQ(leftPanes().getCurrentPane(), "game");
    EXPECT_TRUE(send({"log_panel", "crossfade"}));
    settle();
    EXPECT_EQ(leftPanes().getCurrentPane(), "log_panel");
}

TEST_F(PuzzleScreens, ChangePaneWithoutALeftControllerChangesNothing)
{
    // A bare screen has no child named "left". The command must still count as handled.
    screen = std::make_unique<PuzzleLayout>();
    screen->onShow();
    EXPECT_TRUE(screen->processCommand("change_pane", {}));
}

// Each refusal the play screens send, on both screens.
struct Refusal {
    // The first entry also labels failures, so the list must not be empty.
    std::vector<std::string> params;
    bool handled;
    // The boxes expected, each as message and buttons. An empty list means the refusal is handled
    // without a box.
    std::vector<std::string> shown;
};

const Refusal kRefusals[] = {
    {{"no_enough_ele"}, true, {"PUZ_NO_ENOUGH_ELE_MSG CONTINUE|"}},
    {{"no_free_slot"}, true, {"PUZ_NO_FREE_SLOT_MSG CONTINUE|"}},
    {{"no_enough_light"}, true, {}},
};

// The parameter picks the screen: true for landscape, false for portrait.
class Refusals : public PuzzleScreens, public testing::WithParamInterface<bool> { };

TEST_P(Refusals, ShowTheirBoxesAndLightIsSilent)
{
    if (GetParam())
        screen = std::make_unique<PuzzleLayout>();
    else
        screen = std::make_unique<PuzzlePortraitLayout>();
    for (const Refusal& refusal : kRefusals) {
        // Each refusal is judged by its own boxes, so those of the one before are dropped.
        progress.boxes.clear();
        EXPECT_EQ(screen->processCommand("msg_box", refusal.params), refusal.handled) << refusal.params[0];
        std::vector<std::string> shown;
        for (const auto& box : progress.boxes) {
            shown.push_back(box.message + " " + box.button1 + "|" + box.button2);
            EXPECT_EQ(box.tag, PuzzleCommon::kRefusalTag);
        }
        EXPECT_EQ(shown, refusal.shown) << refusal.params[0];
    }
}

TEST_P(Refusals, TheWinIconReplacesTheTemplatesPicture)
{
    std::unique_ptr<PuzzleCommon> common;
    DialogDelegate* delegate = nullptr;
    if (GetParam()) {
        auto landscape = std::make_unique<PuzzleLayout>();
        // Asked for while the concrete type is at hand; afterwards the object is held as a plain
        // Layout. The object itself does not move, so the pointer stays good.
        delegate = landscape->getDialogDelegate();
        screen = std::move(landscape);
    } else {
        auto portrait = std::make_unique<PuzzlePortraitLayout>();
        delegate = portrait->getDialogDelegate();
        screen = std::move(portrait);
    }
    Dialog box;
    auto icon = std::make_unique<Widget>();
    icon->setName("icon");
    auto old = std::make_unique<ZImage>();
    old->setName("img");
    old->setImagePath("/interface/episode_ready.png");
    // An uneven position and size, so that a new picture left at a default place would be noticed.
    old->setRect(ofRectangle(4, 6, 100, 90));
    icon->addOwnedChild(std::move(old));
    Widget* iconWidget = box.addOwnedChild(std::move(icon));

    delegate->dialogShown(&box, PuzzleCommon::kWinTag);
    // Still one child: the new picture takes the place of the old one and is not added beside it.
    ASSERT_EQ(iconWidget->getChildren().size(), 1u);
    auto* picture = dynamic_cast<ZImage*>(iconWidget->getChildren()[0]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), "img");
    EXPECT_EQ(picture->getImagePath(), "/puzzles/win.png");
    EXPECT_EQ(picture->getRect(), ofRectangle(4, 6, 100, 90)) << "in the place of the template's picture";

    // A refusal box is left alone; only the win box brings the promotion when it goes.
    delegate->dialogShown(&box, PuzzleCommon::kRefusalTag);
    EXPECT_EQ(iconWidget->getChildren().size(), 1u);
    delegate->dialogClosed(&box, PuzzleCommon::kRefusalTag);
    EXPECT_EQ(services.promotions, 0);
    delegate->dialogClosed(&box, PuzzleCommon::kWinTag);
    EXPECT_EQ(services.promotions, 1);
}

INSTANTIATE_TEST_SUITE_P(BothScreens, Refusals, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             // Names the two runs Landscape and Portrait in the test output in
                             // place of 0 and 1. GoogleTest accepts only letters, digits and
                             // underscores here.
                             return std::string(info.param ? "Landscape" : "Portrait");
                         });

TEST_F(PuzzleScreens, LeavingTheScreenLeavesTheTargetForTheHelp)
{
    MessageQueue& queue = application->getMessageQueue();
    // Two stale targets are queued first. After leaving, "Stone" must be the first and only
    // message, so the screen has to clear the queue before it adds its own.
    queue.addMessage(PuzzleCommon::kTargetMessages, "Old");
    queue.addMessage(PuzzleCommon::kTargetMessages, "Older");
    showLandscape();
    screen->onDeactivate();
    EXPECT_EQ(queue.takeMessage(PuzzleCommon::kTargetMessages), "Stone");
    EXPECT_FALSE(queue.hasMessages(PuzzleCommon::kTargetMessages));
}

// The package "p" is loaded, but neither fake leads to it. The target is then empty and the game
// pane is the fallback.
TEST_F(PuzzleScreens, WithoutACurrentGameNothingIsShown)
{
    progress.flow = nullptr;
    widgets.flow = nullptr;
    RecordingPuzzleLayout& landscape = showLandscape();
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_EQ(landscape.getTarget(), "");
    EXPECT_THAT(landscape.leftPanes, ElementsAre("game"));
}

} // namespace
