/*
 * Plays three tutorial conditions, for the search button, the hint button and the empty hint box,
 * inside a running game flow. Each one's popup is replaced by a recorder, so a test sees which
 * arrow was asked for without any layout being loaded; the three recorders write into one shared
 * list. A test sends named events, runs a frame so that the flow's condition loop can act on them,
 * and then checks the list, the message boxes, the state or the saved game. The popups have to be
 * replaced before the first frame.
 */
#include "ProgressFixture.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/ConditionList.h"
#include "goods/Commodity.h"
#include "progress/tutorial/TutorialHintDialog.h"
#include "progress/tutorial/TutorialPopup.h"
#include "progress/tutorial/TutorialShowHint.h"
#include "progress/tutorial/TutorialShowSearch.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

namespace {

using progresstest::kFrame;

// Records each arrow it is asked to show; places nothing.
class RecordingPopup : public TutorialPopup {
public:
    // Holds what a test compares; the offset is left out, so a changed offset goes unnoticed here.
    struct Arrow {
        std::string id;
        std::string text;
        int direction = 0;
        std::string target;
        bool operator==(const Arrow&) const = default;
    };

    // The fixture keeps the list and the condition owns the popup, so the test can read the arrows
    // without reaching into the condition.
    explicit RecordingPopup(std::vector<Arrow>& arrows) : m_arrows(arrows) { }
    void showAtWidget(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                      const ofPoint&) override
    {
        // A missing target is recorded with an empty name instead of being skipped, so the call
        // itself still counts.
        m_arrows.push_back({arrowId, text, direction, target != nullptr ? target->getName() : ""});
    }
    // Recorded in the same way as showAtWidget; the tests do not tell which of the two a tutorial
    // used.
    void show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
              const ofPoint&) override
    {
        m_arrows.push_back({arrowId, text, direction, target != nullptr ? target->getName() : ""});
    }

private:
    std::vector<Arrow>& m_arrows;
};

class Aspect : public ScreenServices {
public:
    // Registers itself once the aspect is loaded and clears the registration when destroyed, so it
    // must live as long as the frames that depend on it.
    explicit Aspect(bool landscape)
    {
        (void)layouts.loadConfigText(landscape ? "<Layouts aspect=\"landscape\"/>" : "<Layouts aspect=\"portrait\"/>");
        setScreenServices(this);
    }
    ~Aspect() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

// One main game whose episode holds the three tutorials, each with a status command, played
// through the game flow's own condition loop on a screen with the buttons they point at.
class TutorialConditionTest : public progresstest::ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        // Has to come before the world is played: withPopup casts the episode's conditions to
        // ConditionList by reference, and that throws std::bad_cast if they are of another type.
        ConditionList::install();
        gameflow::PackageText main("main_game_1", "unlocked=\"1\"");
        // Only the search tutorial has a command, so a status of "searched" proves that this one
        // was completed.
        main.actions = "<Condition class=\"tutorial_show_search\" id=\"search\" cmd=\"set_status\" param=\"searched\"/>"
                       "<Condition class=\"tutorial_show_hint\" id=\"hint\"/>"
                       "<Condition class=\"tutorial_hint_dialog\" id=\"box\"/>";
        playWorld({main});
        // Both hint buttons sit inside the toolbar; which of them is pointed at depends on the
        // aspect.
        screen =
            make<Widget>("<Widget name=\"Groups\"><Widget name=\"search_button_left\"/>"
                         "<Widget name=\"toolbar\"><Widget name=\"hints\"/><Widget name=\"hint\"/></Widget></Widget>");
        widgets.currentLayout = screen.get();
        search = withPopup<TutorialShowSearch>("search");
        hint = withPopup<TutorialShowHint>("hint");
        box = withPopup<TutorialHintDialog>("box");
        frame();
    }

    void TearDown() override
    {
        widgets.currentLayout = nullptr;
        ProgressTest::TearDown();
    }

    // Uses EXPECT because GoogleTest's ASSERT works only in functions that return nothing; when
    // the id or the type does not match, the failure is reported and null comes back.
    template <class T> T* withPopup(const std::string& id)
    {
        auto& list = dynamic_cast<ConditionList&>(flow->getCurrentGame()->getEpisode()->getConditions());
        auto* condition = dynamic_cast<T*>(list.find(id));
        EXPECT_NE(condition, nullptr) << id;
        if (condition != nullptr)
            condition->setPopup(std::make_unique<RecordingPopup>(arrows));
        return condition;
    }

    void frame() { flow->update(kFrame); }
    // The events carry no data, so what the tutorials do here rests on the names and the order
    // alone.
    static void send(const char* name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            dispatchNamedEvent(name, nullptr);
    }
    std::string status() { return flow->getCurrentGame()->getString("game_status", ""); }
    // Empty while no save has been written, so a search in it fails cleanly and the test prints
    // what was there.
    std::string savedGame() const
    {
        auto it = device->files().find(application->documentsPath("main_game_1_save.xml"));
        return it != device->files().end() ? it->second : std::string();
    }

    std::unique_ptr<Widget> screen;
    std::vector<RecordingPopup::Arrow> arrows;
    TutorialShowSearch* search = nullptr;
    TutorialShowHint* hint = nullptr;
    TutorialHintDialog* box = nullptr;
};

// The comparison takes in all four fields, the text key letter for letter in this spelling.
const RecordingPopup::Arrow kSearchArrow{"tutorial_arrow_search", "HINT_DLG_USE_SEACRH", TutorialPopup::kLeft,
                                         "search_button_left"};

struct SearchCase {
    const char* name;
    std::vector<const char*> events;
    bool arrow;
};

class SearchTutorialTest : public TutorialConditionTest, public testing::WithParamInterface<SearchCase> { };

// State 0 means still counting and 1 means the arrow has been shown.
TEST_P(SearchTutorialTest, ShowsTheArrowAfterTenLayoutChangesInARow)
{
    for (const char* event : GetParam().events)
        send(event);
    frame();
    EXPECT_EQ(arrows.size(), GetParam().arrow ? 1u : 0u);
    if (!arrows.empty())
        EXPECT_EQ(arrows.front(), kSearchArrow);
    EXPECT_EQ(search->getState(), GetParam().arrow ? 1 : 0);
}

// Puts n layout changes after the given events, so sequences can be nested: changes(9,
// selectedAfter(changes(9))) is nine changes, one selection and nine more.
std::vector<const char*> changes(int n, std::vector<const char*> before = {})
{
    before.insert(before.end(), n, kEventGroupLayoutChanged);
    return before;
}

std::vector<const char*> selectedAfter(std::vector<const char*> before)
{
    before.push_back(kEventElementSelected);
    return before;
}

// The third case has eighteen changes and still no arrow, because the selection between them sets
// the count back to zero. GoogleTest allows only letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Events, SearchTutorialTest,
                         testing::Values(SearchCase{"Ten", changes(10), true}, SearchCase{"Nine", changes(9), false},
                                         SearchCase{"NineSelectedNine", changes(9, selectedAfter(changes(9))), false},
                                         SearchCase{"NineSelectedTen", changes(10, selectedAfter(changes(9))), true}),
                         [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST_F(TutorialConditionTest, TheNextEventAfterTheSearchArrowCompletesItOnce)
{
    send(kEventGroupLayoutChanged, 10);
    frame();
    // The second frame shows that time alone neither completes the step nor brings a second arrow.
    frame();
    ASSERT_EQ(search->getState(), 1);
    EXPECT_EQ(status(), "");
    send(kEventElementSelected);
    frame();
    EXPECT_EQ(search->getState(), TutorialCondition::kDone);
    EXPECT_TRUE(search->isDone());
    EXPECT_EQ(status(), "searched");
    // Completion is written to the save without a separate call; 999 is the value of a finished
    // state.
    EXPECT_NE(savedGame().find("state=\"999\""), std::string::npos) << savedGame();
    // Done and unsubscribed: nothing shows again.
    send(kEventGroupLayoutChanged, 20);
    frame();
    EXPECT_EQ(arrows.size(), 1u);
}

// The ten changes are not lost while there is no current layout. The condition stays unsettled and
// shows its arrow in the first frame that has a screen, without a further event.
TEST_F(TutorialConditionTest, WithoutAScreenTheSearchArrowWaits)
{
    widgets.currentLayout = nullptr;
    send(kEventGroupLayoutChanged, 10);
    frame();
    EXPECT_TRUE(arrows.empty());
    EXPECT_FALSE(search->isSettled());
    widgets.currentLayout = screen.get();
    frame();
    EXPECT_EQ(arrows.size(), 1u);
}

// Failed combinations and the arrows they bring, one stage after the other.
TEST_F(TutorialConditionTest, HintArrowsComeAfterThreeFiveTenAndTwentyFailures)
{
    // In portrait the target is "hints" and the arrow points down, whatever the size of the
    // screen.
    Aspect portrait(false);
    for (int threshold : {3, 5, 10, 20, 20}) {
        SCOPED_TRACE(threshold);
        const std::size_t before = arrows.size();
        send(kEventElementReactionFailed, threshold - 1);
        frame();
        EXPECT_EQ(arrows.size(), before);
        send(kEventElementReactionFailed);
        frame();
        ASSERT_EQ(arrows.size(), before + 1);
        EXPECT_EQ(arrows.back(),
                  (RecordingPopup::Arrow{"tutorial_arrow_hint", "HINT_DLG_USE_HINT", TutorialPopup::kDown, "hints"}));
        // A page change takes the arrow away.
        send(kEventGroupLayoutChanged);
        frame();
        EXPECT_EQ(hint->getState(), 0);
    }
    // The hint tutorial keeps returning to state 0 and is not finished by running through its
    // table.
    EXPECT_FALSE(hint->isDone());
}

// Four failures have happened by the first check, but no three in a row; the one after it makes
// two plus one.
TEST_F(TutorialConditionTest, ASuccessAfterTwoFailuresStartsTheCountAgain)
{
    send(kEventElementReactionFailed, 2);
    send(kEventElementReaction);
    send(kEventElementReactionFailed, 2);
    frame();
    EXPECT_TRUE(arrows.empty());
    send(kEventElementReactionFailed);
    frame();
    EXPECT_EQ(arrows.size(), 1u);
}

struct AspectCase {
    const char* name;
    bool landscape;
    float width;
    float height;
    const char* target;
    int direction;
};

class HintArrowAspectTest : public TutorialConditionTest, public testing::WithParamInterface<AspectCase> { };

// The button depends on the aspect of the layouts, the direction also on the proportions: 1024 /
// 768 = 1.33 and 1400 / 1000 = 1.4 still give down, while 1136 / 640 = 1.78 gives left.
TEST_P(HintArrowAspectTest, PointsAtTheButtonOfTheAspect)
{
    Aspect aspect(GetParam().landscape);
    widgets.virtualWidth = GetParam().width;
    widgets.virtualHeight = GetParam().height;
    send(kEventElementReactionFailed, 3);
    frame();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows.front().target, GetParam().target);
    EXPECT_EQ(arrows.front().direction, GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(
    Aspects, HintArrowAspectTest,
    testing::Values(AspectCase{"Portrait", false, 768, 1024, "hints", TutorialPopup::kDown},
                    AspectCase{"LandscapeFourThirds", true, 1024, 768, "hint", TutorialPopup::kDown},
                    AspectCase{"LandscapeSevenFifths", true, 1400, 1000, "hint", TutorialPopup::kDown},
                    AspectCase{"LandscapeWide", true, 1136, 640, "hint", TutorialPopup::kLeft}),
    [](const testing::TestParamInfo<AspectCase>& info) { return std::string(info.param.name); });

// The button is looked up through the toolbar, so renaming that one is enough to hide it. The step
// must still go to state 1, or the tutorial would try again in each frame.
TEST_F(TutorialConditionTest, WithoutTheToolbarNothingShowsButTheStepMovesOn)
{
    screen->findChild("toolbar")->setName("bar");
    send(kEventElementReactionFailed, 3);
    frame();
    EXPECT_TRUE(arrows.empty());
    EXPECT_EQ(hint->getState(), 1);
}

struct IndexCase {
    const char* name;
    const char* attributes;
    int threshold;
};

class HintIndexTest : public TutorialConditionTest, public testing::WithParamInterface<IndexCase> { };

// The index picks from 3, 5, 10 and 20, counted from zero: 1 waits for 5 failures and 3 for 20.
// Index 4, a value that is no number and a missing attribute all start at 3.
TEST_P(HintIndexTest, TheSavedIndexSetsTheFailuresToWaitFor)
{
    TiXmlDocument document;
    document.Parse((std::string("<Condition id=\"hint\" ") + GetParam().attributes + "/>").c_str());
    hint->loadState(document.RootElement());
    send(kEventElementReactionFailed, GetParam().threshold - 1);
    frame();
    EXPECT_TRUE(arrows.empty());
    send(kEventElementReactionFailed);
    frame();
    EXPECT_EQ(arrows.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Indexes, HintIndexTest,
                         testing::Values(IndexCase{"Three", "index_amount=\"3\"", 20},
                                         IndexCase{"One", "state=\"0\" index_amount=\"1\"", 5},
                                         IndexCase{"OutsideTheTable", "index_amount=\"4\"", 3},
                                         IndexCase{"NotANumber", "index_amount=\"x\"", 3}, IndexCase{"Absent", "", 3}),
                         [](const testing::TestParamInfo<IndexCase>& info) { return std::string(info.param.name); });

// The index moves on when the arrow is shown and not when it goes away, so a game saved at that
// moment waits for five failures next time.
TEST_F(TutorialConditionTest, TheIndexAndStateAreSaved)
{
    send(kEventElementReactionFailed, 3);
    frame();
    TiXmlElement saved("Condition");
    hint->saveState(&saved);
    EXPECT_STREQ(saved.Attribute("state"), "1");
    EXPECT_STREQ(saved.Attribute("index_amount"), "1");
}

// Skipping does not end this tutorial; it jumps to the last threshold, so the arrow comes only
// after twenty failures.
TEST_F(TutorialConditionTest, ASkippedHintTutorialWaitsForTwenty)
{
    hint->skip();
    send(kEventElementReactionFailed, 19);
    frame();
    EXPECT_TRUE(arrows.empty());
    send(kEventElementReactionFailed);
    frame();
    EXPECT_EQ(arrows.size(), 1u);
}

// A minus sign makes the value no number here. The tutorial is marked done first to show that
// loading replaces the old state and does not just leave it.
TEST_F(TutorialConditionTest, AStateThatIsNoNumberLoadsAsZero)
{
    TiXmlDocument document;
    document.Parse("<Condition id=\"search\" state=\"-3\"/>");
    search->markDone();
    search->loadState(document.RootElement());
    EXPECT_EQ(search->getState(), 0);
    EXPECT_FALSE(search->isSettled());
}

// markDone ends the tutorial without running its command, so the status stays empty, unlike
// completion through an event.
TEST_F(TutorialConditionTest, MarkDoneShowsNothingAndResetStartsAgain)
{
    search->markDone();
    send(kEventGroupLayoutChanged, 10);
    frame();
    EXPECT_TRUE(search->isDone());
    EXPECT_TRUE(arrows.empty());
    EXPECT_EQ(status(), "");
    search->reset();
    EXPECT_FALSE(search->isDone());
    EXPECT_EQ(search->getState(), 0);
}

// Adds two kinds of hint with nothing in stock, the situation in which the box is due. The goods
// come after the base SetUp, which has already run one frame.
class HintDialogTest : public TutorialConditionTest {
protected:
    void SetUp() override
    {
        TutorialConditionTest::SetUp();
        useGoods("<Commodities><Commodity name=\"hint1\"/><Commodity name=\"hint2\"/></Commodities>");
        // Both used up: they recharge.
        for (const char* name : {"hint1", "hint2"}) {
            Commodity* good = goods.getCommodity(name);
            ASSERT_NE(good, nullptr) << name;
            good->subtract(good->getAmount());
        }
    }
};

TEST_F(HintDialogTest, AnEmptyHintShowsTheBoxOnceAndClosingItSaves)
{
    send(kEventOpenHintDialog);
    frame();
    ASSERT_EQ(progress.boxes.size(), 1u);
    EXPECT_EQ(progress.boxes[0].delegate, box);
    EXPECT_EQ(progress.boxes[0].message, "MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID");
    EXPECT_EQ(progress.boxes[0].button1, "MESSAGEBOX_CONTINUE");
    // An empty second text leaves a box with a single button.
    EXPECT_EQ(progress.boxes[0].button2, "");
    // Opened again while the box is still up: no second box.
    send(kEventOpenHintDialog);
    frame();
    EXPECT_EQ(progress.boxes.size(), 1u);
    EXPECT_FALSE(box->isDone());
    // Called directly in place of a player closing the box. Only this finishes the tutorial, and
    // the next frame writes it to the save.
    box->dialogClosed(nullptr, 0);
    frame();
    EXPECT_TRUE(box->isDone());
    EXPECT_NE(savedGame().find("id=\"box\" state=\"999\""), std::string::npos) << savedGame();
    send(kEventOpenHintDialog);
    frame();
    EXPECT_EQ(progress.boxes.size(), 1u);
}

// One kind being used up is enough: with hint2 back at zero the box comes although hint1 is still
// in stock. The opening before that, with both in stock, does not use the tutorial up.
TEST_F(HintDialogTest, HintsInStockShowNoBox)
{
    goods.getCommodity("hint1")->add(1, false);
    goods.getCommodity("hint2")->add(1, false);
    send(kEventOpenHintDialog);
    frame();
    EXPECT_TRUE(progress.boxes.empty());
    goods.getCommodity("hint2")->subtract(1);
    send(kEventOpenHintDialog);
    frame();
    EXPECT_EQ(progress.boxes.size(), 1u);
}

// Unlike the hint arrow, a skipped box does not come later; yet the state stays 0 and is not set
// to done.
TEST_F(HintDialogTest, ASkippedTutorialNeverShowsTheBox)
{
    box->skip();
    send(kEventOpenHintDialog);
    frame();
    EXPECT_TRUE(progress.boxes.empty());
    EXPECT_EQ(box->getState(), 0);
}

// Regression: a box still queued when its tutorial is destroyed must not call back into it.
TEST_F(HintDialogTest, ADestroyedTutorialIsNoLongerTheBoxDelegate)
{
    send(kEventOpenHintDialog);
    frame();
    ASSERT_EQ(progress.boxes.size(), 1u);
    // Destroying the flow deletes its conditions, so box, search and hint must not be used after
    // this. The queued box stays in the list with its delegate cleared.
    flow.reset();
    EXPECT_EQ(progress.boxes[0].delegate, nullptr);
}

} // namespace
