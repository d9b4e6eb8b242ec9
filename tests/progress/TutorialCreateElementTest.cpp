// The first-combination tutorial on the portrait play screen, run through the game flow's
// own condition loop: which arrow each arrangement of the two panes brings, for both presets,
// the texts without sides, the step to the new element and the finish.
#include "ProgressFixture.h"

#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "game/ConditionList.h"
#include "game/Game.h"
#include "game/ReactionSource.h"
#include "play/PlayRegistration.h"
#include "play/groups/GroupImage.h"
#include "play/pictures/ElementImage.h"
#include "play/portrait/LayoutGroups.h"
#include "play/portrait/PortraitServices.h"
#include "progress/tutorial/TutorialCreateELement.h"
#include "progress/tutorial/TutorialPopup.h"
#include "screens/IPlanetScreen.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

#include <tinyxml.h>

namespace {

using progresstest::kFrame;

// Records each arrow it is asked to show; places nothing.
class RecordingPopup : public TutorialPopup {
public:
    struct Arrow {
        std::string id;
        std::string text;
        int direction = 0;
        ofRectangle rect;
        ofPoint offset;
        // Equality covers every field, so an expected arrow has to match in id, text, direction,
        // rectangle and offset at once, not only in its target.
        bool operator==(const Arrow&) const = default;
    };

    // The list belongs to the fixture and is held by reference: the tutorial takes the popup over,
    // while the tests go on reading the arrows.
    explicit RecordingPopup(std::vector<Arrow>& arrows) : m_arrows(arrows) { }
    void showAtRect(const std::string& arrowId, const std::string& text, int direction, const ofRectangle& rect,
                    const ofPoint& offset, Widget*) override
    {
        m_arrows.push_back({arrowId, text, direction, rect, offset});
    }
    void showAtWidget(const std::string& arrowId, const std::string& text, int direction, Widget* target,
                      const ofPoint& offset) override
    {
        // A null target is recorded with an empty rectangle, so a missing widget shows up as a
        // mismatch in the test and not as a crash here.
        m_arrows.push_back({arrowId, text, direction, target != nullptr ? target->getRect() : ofRectangle(), offset});
    }
    void show(const std::string& arrowId, const std::string& text, int direction, Widget* target,
              const ofPoint& offset) override
    {
        showAtWidget(arrowId, text, direction, target, offset);
    }

private:
    std::vector<Arrow>& m_arrows;
};

class Portrait : public ScreenServices {
public:
    // The layout manager gets its portrait aspect before the object makes itself the screen
    // services, so whoever asks through them finds portrait already set.
    Portrait()
    {
        (void)layouts.loadConfigText("<Layouts aspect=\"portrait\"/>");
        setScreenServices(this);
    }
    // Clears the registered pointer, which would otherwise outlive the object.
    ~Portrait() override { setScreenServices(nullptr); }
    LayoutManager* layoutManager() override { return &layouts; }
    LayoutManager layouts;
};

class FlowOfPortrait : public PortraitServices {
public:
    GameFlow* getGameFlow() override { return flow; }
    // Null until setUpWith has created the flow and put it here.
    GameFlow* flow = nullptr;
};

// The planet screen as the tutorial sees it, with its back button.
class FakePlanetScreen : public Widget, public IPlanetScreen {
public:
    FakePlanetScreen() : Widget("Planet")
    {
        auto back = std::make_unique<Widget>("back");
        // The planet screen test expects these same numbers as the arrow's rectangle, so the two
        // places change together.
        back->setRect(ofRectangle(20, 30, 64, 48));
        addOwnedChild(std::move(back), 0, true);
    }
    bool isAppearAnimFinished() const override { return appeared; }
    bool appeared = false;
};

// Each preset's recipe lies in two groups of its own; "Sky" is a group of neither.
constexpr const char* kElements = R"(<Elements>
  <Element group="Fire">Fire</Element>
  <Element group="Earth">Earth</Element>
  <Element group="Rock">Lava</Element>
  <Element group="Civ">Knowledge</Element>
  <Element group="Human">Human</Element>
  <Element group="Civ">Scientist</Element>
  <Element group="Sky">Air</Element>
</Elements>)";
// A line holds two ingredients and then the result: Earth with Fire gives Lava, which kElements
// puts in the group Rock.
constexpr const char* kReactions = "Earth,Fire,Lava\nHuman,Knowledge,Scientist\nAir,Fire,Knowledge\n";

// The language has sided texts, but the portrait column has no sides: the plain ones show.
const std::map<std::string, std::string> kSidedTexts = {{"TUTORIAL_TAP_GROUP_TO_EXPAND", "Open"},
                                                        {"TUTORIAL_TAP_GROUP_TO_EXPAND_L", "Open left"},
                                                        {"TUTORIAL_TAP_GROUP_TO_EXPAND_R", "Open right"},
                                                        {"TUTORIAL_TAP_GROUP_TO_COLLAPSE", "Close"},
                                                        {"TUTORIAL_TAP_GROUP_TO_COLLAPSE_L", "Close left"},
                                                        {"TUTORIAL_TAP_GROUP_TO_COLLAPSE_R", "Close right"}};

// "main_game_1" with the tutorial of the preset, a status command when it is done, on the
// portrait play screen.
class FirstCombinationTest : public progresstest::ProgressTest {
protected:
    // Builds the run in a fixed order: the world and data files, so that they are there when
    // load() runs, then the flow, the portrait services and the game. The recording popup goes in
    // before the screen is first shown, so the first arrow is caught too. A fatal failure in here
    // ends only this function, but Google Test then skips the test body.
    void setUpWith(const std::string& condition, std::vector<std::string> start)
    {
        ProgressTest::SetUp();
        registerPlayTypes();
        ConditionList::install();
        gameflow::PackageText main("main_game_1", "unlocked=\"1\"");
        main.start = std::move(start);
        main.actions = condition;
        writeWorld({main});
        device->setFile("data/flow/elements.xml", kElements);
        device->setFile("data/flow/reactions.csv", kReactions);
        flow = std::make_unique<GameFlow>();
        flow->load();
        progress.flow = flow.get();
        portraitFlow.flow = flow.get();
        PortraitServices::setInstance(&portraitFlow);
        flow->switchToGame("main_game_1");
        useTexts(kSidedTexts);
        // The cast to a reference throws if the episode holds another kind of condition list,
        // hence install() ahead of switchToGame().
        auto& list = dynamic_cast<ConditionList&>(flow->getCurrentGame()->getEpisode()->getConditions());
        tutorial = dynamic_cast<TutorialCreateELement*>(list.find("t_create"));
        ASSERT_NE(tutorial, nullptr);
        tutorial->setPopup(std::make_unique<RecordingPopup>(arrows));
        widgets.virtualWidth = 768;
        widgets.virtualHeight = 1024;
        screen = std::make_unique<LayoutGroups>();
        screen->setName("Groups");
        screen->setRect(ofRectangle(0, 0, 768, 1024));
        // A plain pointer to a screen the fixture owns; TearDown clears it before the screen goes.
        widgets.currentLayout = screen.get();
        screen->onShow();
        settle();
        distinguishTiles();
    }

    void TearDown() override
    {
        // The current layout is cleared before the screen it points to is destroyed, and the
        // portrait services before the base class takes its own state down. A test that did not
        // call setUpWith has a null screen here, for which reset() does nothing.
        widgets.currentLayout = nullptr;
        screen.reset();
        PortraitServices::setInstance(nullptr);
        ProgressTest::TearDown();
    }

    // Frames until no transition runs; the game flow checks the conditions in each.
    void settle()
    {
        // The count is fixed and no state is asked, so a transition longer than 120 frames would
        // leave the checks looking at a moving screen. The screen goes first in each round, so the
        // conditions see the layout of the same frame.
        for (int i = 0; i < 120; ++i) {
            screen->update(kFrame);
            flow->update(kFrame);
        }
    }
    void open(const std::string& group, bool left)
    {
        // The flag chooses the pane: true opens the group on the left, false on the right. Tiles
        // are placed again only after the transition has ended.
        screen->openGroup(group, left);
        settle();
        distinguishTiles();
    }
    // Without group pictures every tile has no size; each gets a place of its own so the
    // arrows can be told apart, and the tutorial looks again.
    void distinguishTiles()
    {
        // Tiles are 40 wide and start 50 apart, at x = 10, 60, 110 and so on, so no two rectangles
        // are equal.
        float x = 10.0f;
        for (const auto& [group, tile] : screen->getGroupTiles()) {
            tile->setRect(ofRectangle(x, 20.0f, 40.0f, 40.0f));
            x += 50.0f;
        }
        // The event asks for a new look and the one flow frame carries it out. The screen itself
        // gets no frame in between, so the places just given are the ones the arrow is measured
        // against.
        dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
        flow->update(kFrame);
    }
    // The picture of the element in the pane, as the screen lays it out.
    static ofRectangle pictureRect(const GroupPane& pane, const std::string& element)
    {
        // A missing picture is reported with EXPECT, since ASSERT cannot be used in a function
        // that returns a value; the empty rectangle then lets the caller's comparison go on.
        const ElementImage* picture = pane.find(element);
        EXPECT_NE(picture, nullptr) << element;
        return picture != nullptr ? picture->getRect() : ofRectangle();
    }
    ofRectangle tileRect(const std::string& group)
    {
        const GroupImage* tile = screen->findGroupTile(group);
        EXPECT_NE(tile, nullptr) << group;
        return tile != nullptr ? tile->getRect() : ofRectangle();
    }
    // With nothing recorded this gives a blank arrow, since back() on an empty vector is
    // undefined; the blank id then fails the comparison.
    RecordingPopup::Arrow last() const { return arrows.empty() ? RecordingPopup::Arrow{} : arrows.back(); }
    // The text is the key, such as TUTORIAL_TAP_GROUP_TO_EXPAND, and not its wording "Open". The
    // offset is fixed at zero, so an arrow shown with another offset does not match.
    static RecordingPopup::Arrow arrow(const char* id, const char* text, int direction, const ofRectangle& rect)
    {
        return {id, text, direction, rect, ofPoint(0, 0, 0)};
    }

    Portrait aspect;
    FlowOfPortrait portraitFlow;
    std::unique_ptr<LayoutGroups> screen;
    std::vector<RecordingPopup::Arrow> arrows;
    TutorialCreateELement* tutorial = nullptr;
};

struct Preset {
    const char* name;
    const char* className;
    // The elements the game begins with. Both presets include Air, which brings the group Sky into
    // the drawer as the wrong group to open.
    std::vector<std::string> start;
};

class PresetTest : public FirstCombinationTest, public testing::WithParamInterface<Preset> {
protected:
    void SetUp() override
    {
        // Only the class and id are given, so the recipe under test is the one the preset class
        // brings itself.
        setUpWith(std::string("<Condition class=\"") + GetParam().className + "\" id=\"t_create\"/>", GetParam().start);
    }
    // The groups are asked of the tutorial, so one test body serves both presets: Fire and Earth
    // for Lava, Civ and Human for Scientist.
    std::string first() const { return tutorial->getFirstGroup(); }
    std::string second() const { return tutorial->getSecondGroup(); }
};

TEST_P(PresetTest, BothClosedPointsAtTheFirstGroup)
{
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kBothClosed);
    // If both tiles had the same rectangle, the next check could not tell which group the arrow
    // points at.
    ASSERT_NE(tileRect(first()), tileRect(second()));
    EXPECT_EQ(last(),
              arrow("arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND", TutorialPopup::kLeft, tileRect(first())));
}

TEST_P(PresetTest, TheFirstGroupOpenOnTheLeftPointsRightAtTheSecond)
{
    open(first(), true);
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kFirstOpen);
    // The left pane is taken, so the arrow for the second group points to the free side. The next
    // test is the mirror image.
    EXPECT_EQ(last(),
              arrow("arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND", TutorialPopup::kRight, tileRect(second())));
}

TEST_P(PresetTest, TheFirstGroupOpenOnTheRightPointsLeftAtTheSecond)
{
    open(first(), false);
    // Makes sure the group really went to the right pane; otherwise the left-pointing arrow below
    // would prove nothing about the side.
    ASSERT_EQ(screen->getRightPane().groupName(), first());
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kFirstOpen);
    EXPECT_EQ(last(),
              arrow("arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND", TutorialPopup::kLeft, tileRect(second())));
}

TEST_P(PresetTest, BothOpenPointsAtTheFirstElementThenAtTheSecond)
{
    open(first(), true);
    open(second(), false);
    ASSERT_EQ(screen->getState(), GroupsLayoutState::BothOpen);
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kBothOpen);
    EXPECT_EQ(last(), arrow("arrow_element", "TUTORIAL_TAP_ELEMENT", TutorialPopup::kUp,
                            pictureRect(screen->getLeftPane(), tutorial->getFirstElement())));
    // The two pictures have to lie apart, or an arrow that stayed on the first element would pass
    // the last check.
    ASSERT_NE(pictureRect(screen->getLeftPane(), tutorial->getFirstElement()),
              pictureRect(screen->getRightPane(), tutorial->getSecondElement()));
    // A tap on the first element selects it; its release tells the listeners.
    GroupPane& left = screen->getLeftPane();
    int index = 0;
    // The bound of 10 ends the search when the name is not in the pane; the selection check below
    // then fails.
    while (left.nameAt(index) != tutorial->getFirstElement() && index < 10)
        ++index;
    screen->selectElement(&left, index);
    ASSERT_TRUE(screen->isSelectedElement(tutorial->getFirstElement()));
    // The selection is made directly, without a tap, so the event that a release would send is
    // sent by hand.
    dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
    settle();
    EXPECT_EQ(last(), arrow("arrow_element", "TUTORIAL_TAP_ELEMENT", TutorialPopup::kUp,
                            pictureRect(screen->getRightPane(), tutorial->getSecondElement())));
}

TEST_P(PresetTest, TheSecondGroupOpenAloneIsToBeClosed)
{
    // This group belongs to the recipe, yet open without the first one it counts as wrong. It sits
    // in the left pane, so the arrow points left at that pane's tile.
    open(second(), true);
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kWrongOpen);
    EXPECT_EQ(last(), arrow("arrow_group_collapse", "TUTORIAL_TAP_GROUP_TO_COLLAPSE", TutorialPopup::kLeft,
                            screen->getLeftPane().tile->getRect()));
}

TEST_P(PresetTest, WithTheFirstGroupOpenAnotherIsToBeClosed)
{
    open(first(), true);
    // The right pane now holds a group outside the recipe. The arrow must name that pane and leave
    // the first group on the left open.
    open("Sky", false);
    EXPECT_EQ(tutorial->getPortraitCase(), TutorialCreateELement::kWrongOpen);
    ASSERT_NE(screen->getLeftPane().tile->getRect(), screen->getRightPane().tile->getRect());
    EXPECT_EQ(last(), arrow("arrow_group_collapse", "TUTORIAL_TAP_GROUP_TO_COLLAPSE", TutorialPopup::kRight,
                            screen->getRightPane().tile->getRect()));
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetTest,
    testing::Values(Preset{"Lava", "tutorial_create_lava", {"Fire", "Earth", "Air"}},
                    Preset{"Scientist", "tutorial_create_scientist", {"Knowledge", "Human", "Air"}}),
    [](const testing::TestParamInfo<Preset>& info) { return std::string(info.param.name); });

// Runs on the base class's SetUp alone: a condition made by its class name shows its recipe
// without a game flow or a screen.
TEST_F(FirstCombinationTest, RecipesOfThePresets)
{
    struct Recipe {
        const char* className;
        // In order: final element, first element, second element, first group, second group. For
        // Lava the elements and groups share their names, so only Scientist, with Knowledge in
        // Civ, would show an element mistaken for its group.
        std::vector<std::string> fields;
    };
    for (const Recipe& recipe :
         {Recipe{"tutorial_create_lava", {"Lava", "Fire", "Earth", "Fire", "Earth"}},
          Recipe{"tutorial_create_scientist", {"Scientist", "Knowledge", "Human", "Civ", "Human"}}}) {
        std::unique_ptr<LogicCondition> condition = createCondition(recipe.className);
        auto* tutorial = dynamic_cast<TutorialCreateELement*>(condition.get());
        ASSERT_NE(tutorial, nullptr) << recipe.className;
        EXPECT_EQ((std::vector<std::string>{tutorial->getFinalElement(), tutorial->getFirstElement(),
                                            tutorial->getSecondElement(), tutorial->getFirstGroup(),
                                            tutorial->getSecondGroup()}),
                  recipe.fields)
            << recipe.className;
        // A condition just created, before any screen has been shown, already reports the left
        // page as busy.
        EXPECT_TRUE(tutorial->wasLeftPageBusy());
    }
}

class OurRecipeTest : public FirstCombinationTest {
protected:
    void SetUp() override
    {
        // The recipe is the Lava preset with its order turned round, Earth before Fire, so a
        // tutorial that ignored the attributes would give different answers. The command sets the
        // status to "taught", which shows that the finish ran it.
        setUpWith("<Condition class=\"tutorial_create_lava\" id=\"t_create\" cmd=\"set_status\" param=\"taught\" "
                  "final_element=\"Lava\" first_element=\"Earth\" second_element=\"Fire\" first_group=\"Earth\" "
                  "second_group=\"Fire\"/>",
                  {"Fire", "Earth", "Air"});
    }
    std::string status() { return flow->getCurrentGame()->getString("game_status", ""); }
    // Looks the result up in the current game and passes it on to the flow, so the reaction goes
    // the flow's own way and the tutorial can hear of it.
    void react(const std::string& a, const std::string& b)
    {
        Game& current = *flow->getCurrentGame();
        const ReactionSource sources(a, b);
        (void)flow->performReaction(sources, current.findReactionResult(sources));
    }
};

TEST_F(OurRecipeTest, AttributesReplaceThePresetsRecipe)
{
    EXPECT_EQ(tutorial->getFinalElement(), "Lava");
    EXPECT_EQ(tutorial->getFirstElement(), "Earth");
    EXPECT_EQ(tutorial->getSecondElement(), "Fire");
    EXPECT_EQ(tutorial->getFirstGroup(), "Earth");
    EXPECT_EQ(tutorial->getSecondGroup(), "Fire");
    // The replaced recipe also steers the arrow: the preset alone would point at Fire.
    EXPECT_EQ(last().rect, tileRect("Earth"));
}

TEST_F(OurRecipeTest, WithoutSidedTextsEveryGroupArrowIsUnsided)
{
    useTexts({{"TUTORIAL_TAP_GROUP_TO_EXPAND", "Open"}, {"TUTORIAL_TAP_GROUP_TO_COLLAPSE", "Close"}});
    // The texts were changed after the first arrow had been shown, so the tutorial has to be told
    // to look again.
    dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
    settle();
    EXPECT_EQ(last(),
              arrow("arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND", TutorialPopup::kLeft, tileRect("Earth")));
    open("Earth", true);
    EXPECT_EQ(last(),
              arrow("arrow_group_expand", "TUTORIAL_TAP_GROUP_TO_EXPAND", TutorialPopup::kRight, tileRect("Fire")));
    open("Sky", false);
    EXPECT_EQ(last(), arrow("arrow_group_collapse", "TUTORIAL_TAP_GROUP_TO_COLLAPSE", TutorialPopup::kRight,
                            screen->getRightPane().tile->getRect()));
}

// The combination made: the arrow points at the group that holds the new element; opening
// it (which takes its mark away) finishes the tutorial once.
TEST_F(OurRecipeTest, AfterTheCombinationTheNewElementsGroupThenTheFinish)
{
    // Set up before the reaction, so a completion sent too early would be counted as well.
    progresstest::EventLog complete({kEventTutorialComplete});
    Game& current = *flow->getCurrentGame();
    react("Earth", "Fire");
    EXPECT_EQ(tutorial->getState(), 1);
    // The result page marks the group of the new element; the drawer shows it.
    current.addCount("Rock", 1);
    // The screen is shown again so that its drawer takes in the group Rock, which had no element
    // before the reaction.
    screen->onShow();
    settle();
    distinguishTiles();
    ASSERT_NE(screen->findGroupTile("Rock"), nullptr);
    EXPECT_EQ(last(), arrow("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT", TutorialPopup::kLeft, tileRect("Rock")));
    // Pointing at the new group is not yet the finish; the state stays 1 until that group is
    // opened.
    EXPECT_EQ(tutorial->getState(), 1);
    open("Rock", true);
    EXPECT_EQ(tutorial->getState(), TutorialCondition::kDone);
    EXPECT_TRUE(tutorial->isDone());
    EXPECT_EQ(complete.names.size(), 1u);
    EXPECT_EQ(status(), "taught");
    EXPECT_EQ(config().getULong(cfg::kTutorialComplete), 1u);
    // Another layout change after the finish must not send the completion a second time.
    dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
    settle();
    EXPECT_EQ(complete.names.size(), 1u);
}

// A replayed game whose final element is there finishes at the first step without an arrow.
TEST_F(OurRecipeTest, AnAvailableFinalElementFinishesOnceWithoutAnArrow)
{
    progresstest::EventLog complete({kEventTutorialComplete});
    tutorial->reset();
    arrows.clear();
    react("Earth", "Fire");
    // The reaction has moved the tutorial on, so this second reset puts it back to the first step,
    // now with Lava already available.
    tutorial->reset();
    dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
    settle();
    EXPECT_TRUE(arrows.empty());
    EXPECT_EQ(tutorial->getState(), TutorialCondition::kDone);
    EXPECT_EQ(complete.names.size(), 1u);
    // Compared as a bare address, so the sender has to be the tutorial object itself and not
    // merely some tutorial.
    EXPECT_EQ(complete.senders.front(), static_cast<void*>(tutorial));
    EXPECT_EQ(config().getULong(cfg::kTutorialComplete), 1u);
    // The test does not save by itself: the finish must have written the game's save, with the
    // done state as 999.
    EXPECT_NE(device->files().at(application->documentsPath("main_game_1_save.xml")).find("state=\"999\""),
              std::string::npos);
    dispatchNamedEvent(kEventGroupLayoutChanged, screen.get());
    settle();
    EXPECT_EQ(complete.names.size(), 1u);
}

// After the combination the planet screen's back button gets the new-element arrow once the
// screen has appeared.
TEST_F(OurRecipeTest, ThePlanetScreensBackButtonOnceItHasAppeared)
{
    react("Earth", "Fire");
    FakePlanetScreen planet;
    widgets.currentLayout = &planet;
    arrows.clear();
    // The event is sent once, while the screen is still appearing. The first frame shows nothing,
    // and the second, with no new event, brings the arrow: the request has to stay open in
    // between.
    dispatchNamedEvent(kEventWidgetDidChange, &planet);
    flow->update(kFrame);
    EXPECT_TRUE(arrows.empty());
    planet.appeared = true;
    flow->update(kFrame);
    // The whole list is compared, so a second arrow would fail the test as surely as a wrong one.
    EXPECT_EQ(arrows, (std::vector<RecordingPopup::Arrow>{arrow("arrow_group_expand", "TUTORIAL_NOTE_NEW_ELEMENT",
                                                                TutorialPopup::kDown, ofRectangle(20, 30, 64, 48))}));
    EXPECT_TRUE(tutorial->isSettled());
    EXPECT_EQ(tutorial->getState(), 1);
}

} // namespace
