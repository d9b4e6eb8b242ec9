/*
 * Plays PuzzleGame on small start stocks and checks the bookkeeping behind a reaction. startPuzzle
 * builds the game from a text, react spends the source units, adds the results and records the
 * making, and undo takes the newest making back. Two records are kept side by side: the list of
 * last reactions, which is capped and holds repeats, and the made reactions with a count for each
 * pair. The undo tests also put an Application in place, because undo posts a message to its
 * queue.
 */
#include "support/PuzzleFixture.h"

#include "core/app/Application.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "core/events/MessageQueue.h"
#include "game/GameTypes.h"

#include <gmock/gmock.h>

using namespace puzzle;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Gives one name per list entry, so an element listed once per unit shows up as often as it has
// units. Entries must not be null.
std::vector<std::string> namesOf(const std::vector<Game::ElementInfo*>& list)
{
    std::vector<std::string> names;
    for (const Game::ElementInfo* record : list)
        names.push_back(record->getName());
    return names;
}

// The names come in the map's own order, so ElementsAre on the result checks the order as well as
// the content.
std::vector<std::string> keysOf(const Game::ElementMap& map)
{
    std::vector<std::string> names;
    for (const auto& [name, record] : map)
        names.push_back(name);
    return names;
}

// The pair is compared as a sorted set of names, so the order of a and b does not matter. A pair
// without a record gives 0, the same as a record that has counted down to 0.
std::uint64_t madeCount(const Game& game, const std::string& a, const std::string& b)
{
    for (const Game::ReactionInfo& made : game.getAllReactions()) {
        if (made.getSources().equals(ReactionSource(a, b)))
            return made.getCount();
    }
    return 0;
}

class PuzzleGameTest : public PuzzleTest { };

TEST_F(PuzzleGameTest, BothFactoryNamesMakeAPuzzleThatSpendsNoLight)
{
    // The names must be in the registry before createByName can find them.
    registerGameTypes();
    for (const char* name : {"PuzzleGame", "puzzle"}) {
        std::unique_ptr<Game> made = createByName<Game>(FactoryRegistry::instance(), name);
        // The cast checks the real type behind the Game pointer. It is an assertion because the
        // lines after it use the object.
        ASSERT_NE(dynamic_cast<PuzzleGame*>(made.get()), nullptr) << name;
        EXPECT_FALSE(made->usesLight());
        EXPECT_EQ(made->getString("showStatusBar", ""), "1");
    }
}

// Units needed by a pair: one of each, two of an element paired with itself; a source
// without an element record is refused.
struct StockCase {
    const char* name;
    // Element names with the units held at the start.
    std::vector<std::pair<std::string, int>> start;
    const char* first;
    const char* second;
    // The expected answer for the pair of first and second.
    bool enough;
};

class PuzzleStockTest : public PuzzleTest, public testing::WithParamInterface<StockCase> { };

TEST_P(PuzzleStockTest, PairNeedsItsUnits)
{
    PuzzleText text;
    text.start = GetParam().start;
    startPuzzle(text);
    EXPECT_EQ(game->hasEnoughElements(ReactionSource(GetParam().first, GetParam().second)), GetParam().enough);
}

// With one Earth, asking about each source separately would find a unit both times; the pair must
// still be refused, as it needs two. OneMissing and NoRecord differ in the reason: Water is a
// known element without units, while Unobtainium is no element of the game.
INSTANTIATE_TEST_SUITE_P(
    Units, PuzzleStockTest,
    testing::Values(StockCase{"SelfPairOfOne", {{"Earth", 1}, {"Fire", 1}}, "Earth", "Earth", false},
                    StockCase{"SelfPairOfTwo", {{"Earth", 2}, {"Fire", 1}}, "Earth", "Earth", true},
                    StockCase{"TwoElements", {{"Earth", 1}, {"Fire", 1}}, "Earth", "Fire", true},
                    StockCase{"OneMissing", {{"Earth", 1}, {"Fire", 1}}, "Earth", "Water", false},
                    StockCase{"NoRecord", {{"Earth", 1}, {"Fire", 1}}, "Earth", "Unobtainium", false}),
    [](const testing::TestParamInfo<StockCase>& info) { return std::string(info.param.name); });

// The group capacity before a reaction, with the play screens' limit of 10.
struct SlotCase {
    const char* name;
    std::vector<std::pair<std::string, int>> start;
    const char* first;
    const char* second;
    // The single element the reaction would produce.
    const char* result;
    // Whether the result is expected to find room in its group.
    bool free;
};

class PuzzleSlotTest : public PuzzleTest, public testing::WithParamInterface<SlotCase> { };

TEST_P(PuzzleSlotTest, GroupHoldsTenUnits)
{
    PuzzleText text;
    text.start = GetParam().start;
    startPuzzle(text);
    ReactionResult results;
    // The result is put together by hand instead of being looked up, so a case may name one that
    // the game does not know.
    results.add(GetParam().result);
    EXPECT_EQ(game->hasFreeSlot(ReactionSource(GetParam().first, GetParam().second), results, PuzzleGame::kGroupLimit),
              GetParam().free);
}

// In SameGroupWhenFull the group holds 1 + 9 = 10 units; two leave and one comes, which makes 9.
// In SourceOfTheGroupFrees it holds one Lava and nine Stone; Lava leaves and Stone comes, so it
// stays at 10 and still fits. A result without an element record takes no place and counts as
// fitting.
INSTANTIATE_TEST_SUITE_P(
    Capacity, PuzzleSlotTest,
    testing::Values(
        // Sources from another group: 9 + 1 fits, 10 + 1 does not.
        SlotCase{"NineAccepts", {{"Fire", 1}, {"Water", 1}, {"Mud", 9}}, "Fire", "Water", "Steam", true},
        SlotCase{"TenRefuses", {{"Fire", 1}, {"Water", 1}, {"Mud", 10}}, "Fire", "Water", "Steam", false},
        // Both sources and the result in one group: the group loses one unit.
        SlotCase{"SameGroupWhenFull", {{"Steam", 1}, {"Mud", 9}}, "Mud", "Steam", "Dust", true},
        // One source of the receiving group frees one place.
        SlotCase{"SourceOfTheGroupFrees", {{"Air", 1}, {"Lava", 1}, {"Stone", 9}}, "Air", "Lava", "Stone", true},
        SlotCase{"ResultWithoutRecord", {{"Fire", 1}, {"Water", 1}}, "Fire", "Water", "Unobtainium", true}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST_F(PuzzleGameTest, NoResultsAlwaysFit)
{
    startPuzzle();
    // Even a limit of 0 is no obstacle when there is nothing to place.
    EXPECT_TRUE(game->hasFreeSlot(ReactionSource("Fire", "Water"), ReactionResult(), 0));
}

TEST_F(PuzzleGameTest, GroupListsOneEntryPerUnitInNameOrder)
{
    PuzzleText text;
    text.start = {{"Water", 2}, {"Earth", 3}, {"Air", 1}};
    startPuzzle(text);
    // The list starts with a null entry to show that getGroupElements replaces the content. If it
    // appended, namesOf would run into the null.
    std::vector<Game::ElementInfo*> list = {nullptr};
    game->getGroupElements("Basics", false, list);
    EXPECT_THAT(namesOf(list), ElementsAre("Air", "Earth", "Earth", "Earth", "Water", "Water"));
    game->getGroupElements("Basics", true, list);
    // The list was already filled by the call above; 6 instead of 12 shows again that it is
    // replaced.
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(game->getGroupStock("Basics"), 6);
    EXPECT_EQ(game->getGroupStock("Sky"), 0);
}

TEST_F(PuzzleGameTest, ReactionMovesUnitsAndLastUnitLeavesListAndGroup)
{
    PuzzleText text;
    // Ash has a single unit and Fire has two, so one reaction shows both outcomes: an element that
    // runs out and one that stays.
    text.start = {{"Ash", 1}, {"Fire", 2}};
    startPuzzle(text);
    react("Fire", "Ash");
    EXPECT_EQ(units("Fire"), 1);
    EXPECT_EQ(units("Ash"), 0);
    EXPECT_EQ(units("Smoke"), 1);
    std::vector<Game::ElementInfo*> list;
    game->getGroupElements("Ashes", false, list);
    EXPECT_THAT(list, IsEmpty());
    // Ash was the only unit of its group, so the group must close together with the element, in
    // both group maps.
    EXPECT_FALSE(game->getOpenedGroups().contains("Ashes"));
    EXPECT_FALSE(game->getAllOpenedGroups().contains("Ashes"));
    EXPECT_THAT(keysOf(game->getOpenedElements()), ElementsAre("Fire", "Smoke"));
    EXPECT_THAT(game->getNewElementsOfLastReaction(), ElementsAre("Smoke"));
    // The pair is asked for in the other order than it was made in.
    EXPECT_EQ(madeCount(*game, "Ash", "Fire"), 1u);
}

TEST_F(PuzzleGameTest, UnknownPairChangesNothing)
{
    startPuzzle();
    // Both elements are in stock, as the unit counts below show, so the refusal comes from the
    // pair having no reaction and not from missing units.
    react("Air", "Fire");
    EXPECT_THAT(game->getLastReactions(), IsEmpty());
    EXPECT_EQ(units("Air"), 1);
    EXPECT_EQ(units("Fire"), 1);
}

TEST_F(PuzzleGameTest, DoubleResultGivesTwoUnits)
{
    PuzzleText text;
    text.start = {{"Air", 2}};
    startPuzzle(text);
    // Both Air units are spent on one reaction, and its result names Cloud twice, so two units
    // must arrive rather than one.
    react("Air", "Air");
    EXPECT_EQ(units("Cloud"), 2);
    EXPECT_FALSE(game->getOpenedElements().contains("Air"));
}

TEST_F(PuzzleGameTest, LastReactionsKeepTheNewestHundredRepeatsIncluded)
{
    PuzzleText text;
    // One Water goes to Earth and 100 go to Fire, which uses all 101. The stock therefore never
    // stops the loop.
    text.start = {{"Fire", 101}, {"Water", 101}, {"Earth", 1}};
    startPuzzle(text);
    react("Earth", "Water");
    for (int i = 0; i < 100; ++i) {
        // The time is set before each reaction so that a record can be told from its equals: they
        // carry 1000 to 1099.
        services.lastUpdateTime = 1000 + i;
        react("Fire", "Water");
    }
    // 101 reactions were made, one more than the list keeps.
    ASSERT_EQ(game->getLastReactions().size(), Game::kMaxLastReactions);
    // The oldest, the only other reaction, went; the repeats are all there.
    for (const LogicReactionInfo& made : game->getLastReactions())
        EXPECT_EQ(made.getSources().toString(), "Fire,Water");
    // The front is the oldest entry kept and the back the newest.
    EXPECT_EQ(game->getLastReactions().front().getTime(), 1000);
    EXPECT_EQ(game->getLastReactions().back().getTime(), 1099);
    EXPECT_EQ(madeCount(*game, "Fire", "Water"), 100u);
    EXPECT_EQ(units("Steam"), 100);
}

TEST_F(PuzzleGameTest, TargetWinsOnceAndWithoutTargetNever)
{
    PuzzleText text;
    // Two units of each source allow the winning reaction to be made twice in one game.
    text.start = {{"Cloud", 2}, {"Fire", 2}};
    startPuzzle(text);
    int completions = 0;
    struct Listener : EventListener {
        int* count;
        bool processEvent(Event*) override
        {
            ++*count;
            return false;
        }
    } listener;
    // The listener counts into a local variable of this test.
    listener.count = &completions;
    listener.listen(kEventGameComplete);
    react("Cloud", "Fire");
    EXPECT_TRUE(game->isCompleted());
    EXPECT_EQ(game->getString("gameWin", ""), "1");
    react("Cloud", "Fire");
    // The second making of the target must not announce the completion again.
    EXPECT_EQ(completions, 1);
    listener.unlistenAll();

    // The second half plays the same winning reaction in a world without a target, where it must
    // be an ordinary one.
    text.target.clear();
    startPuzzle(text);
    react("Cloud", "Fire");
    EXPECT_FALSE(game->isCompleted());
    EXPECT_FALSE(game->hasProperty("gameWin"));
}

TEST_F(PuzzleGameTest, StockAndHistorySurviveARestart)
{
    PuzzleText text;
    text.start = {{"Fire", 2}, {"Water", 2}};
    startPuzzle(text);
    react("Fire", "Water");
    // Writes the state out now, as the next game reads it from the save.
    game->flushSave();
    // The second game shares the episode but no state of the first, so its stock, history and
    // counts can only come from what was saved.
    auto reloaded = std::make_unique<PuzzleGame>();
    reloaded->init(episode.get());
    reloaded->reset(Game::kResetLoad);
    EXPECT_EQ(reloaded->findElement("Fire")->getCount(), 1);
    EXPECT_EQ(reloaded->findElement("Steam")->getCount(), 1);
    ASSERT_EQ(reloaded->getLastReactions().size(), 1u);
    EXPECT_TRUE(reloaded->canUndo());
    EXPECT_EQ(madeCount(*reloaded, "Fire", "Water"), 1u);
}

// ---- undo

class PuzzleUndoTest : public PuzzleTest {
protected:
    // Undo posts its record to the application's message queue, so these tests need an instance
    // that the plain puzzle tests do without.
    void SetUp() override
    {
        PuzzleTest::SetUp();
        application = std::make_unique<Application>();
        Application::setInstance(application.get());
    }
    // The order matters: the base class cleans up while the application is still there, then the
    // global pointer is cleared, and only then is the object destroyed, so the pointer never
    // refers to a dead application.
    void TearDown() override
    {
        PuzzleTest::TearDown();
        Application::setInstance(nullptr);
        application.reset();
    }

    // The fixture owns the object; setInstance is given only the raw pointer.
    std::unique_ptr<Application> application;
};

TEST_F(PuzzleUndoTest, UndoingTheWinTakesItBack)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.filtered = "Cloud,Fire,Rainbow\n";
    startPuzzle(text);
    EXPECT_EQ(progress(), std::make_pair(14u, 15u));
    react("Fire", "Cloud");
    ASSERT_TRUE(game->isCompleted());
    EXPECT_EQ(progress(), std::make_pair(15u, 15u));
    // Sets the win dialog as due, so that the undo has something to withdraw.
    game->setProperty("showWinDlg", "1");

    ASSERT_TRUE(game->canUndo());
    game->undo();
    EXPECT_EQ(progress(), std::make_pair(14u, 15u));
    EXPECT_EQ(hint(), "Cloud,Fire");
    EXPECT_FALSE(game->isCompleted());
    EXPECT_EQ(game->getString("showWinDlg", ""), "0");
    // The completion is taken back, but "gameWin" keeps its 1.
    EXPECT_EQ(game->getString("gameWin", ""), "1");
    EXPECT_EQ(units("Rainbow"), 0);
    EXPECT_EQ(units("Cloud"), 1);
    EXPECT_EQ(units("Fire"), 1);
    // The win was the only reaction in the history, so nothing is left to undo.
    EXPECT_FALSE(game->canUndo());
    EXPECT_EQ(madeCount(*game, "Cloud", "Fire"), 0u);
    EXPECT_THAT(keysOf(game->getOpenedElements()), ElementsAre("Cloud", "Fire"));

    // The next win wins again.
    react("Fire", "Cloud");
    EXPECT_TRUE(game->isCompleted());
}

TEST_F(PuzzleUndoTest, RecordForTheUndoScreenIsExact)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    startPuzzle(text);
    react("Fire", "Cloud");
    MessageQueue& queue = application->getMessageQueue();
    game->undo();
    // An undo is reported as a reaction running backwards: the former result is the source and the
    // former sources are the results, in sorted order although Fire was named first. Taking the
    // message also removes it, so the second take below sees only what the second undo posts.
    EXPECT_EQ(queue.takeMessage("REACTION_ELEMENTS"),
              R"({ "game" : "lab", "sources" : [ "Rainbow" ], "results" : [ {   "name" : "Cloud",   "new" : false }, )"
              R"({   "name" : "Fire",   "new" : false } ], "isUndo" : true })");
    // Nothing to undo: no record.
    game->undo();
    EXPECT_EQ(queue.takeMessage("REACTION_ELEMENTS"), "");
}

TEST_F(PuzzleUndoTest, UndoReversesDoubleUnitsAndClearsTheNewMark)
{
    PuzzleText text;
    text.start = {{"Air", 2}};
    startPuzzle(text);
    react("Air", "Air");
    // Gives the group a mark of new elements by hand; the undo must clear it along with the units.
    game->addCount("Sky", 2);
    game->undo();
    // One undo returns both units of the self pair and removes both units of the double result.
    EXPECT_EQ(units("Air"), 2);
    EXPECT_EQ(units("Cloud"), 0);
    EXPECT_EQ(game->getCount("Sky"), 0u);
    EXPECT_FALSE(game->getOpenedGroups().contains("Sky"));
}

TEST_F(PuzzleUndoTest, UndoTakesTheNewestFirstAndCountsDown)
{
    PuzzleText text;
    text.start = {{"Fire", 2}, {"Water", 2}, {"Earth", 1}};
    startPuzzle(text);
    // Fire with Water is made before and after Earth with Water, so the counts show which making
    // an undo picked. The first undo takes back the later Fire and Water making, the second the
    // Earth and Water one, and the first making is the one entry left.
    react("Fire", "Water");
    react("Earth", "Water");
    react("Fire", "Water");
    game->undo();
    EXPECT_EQ(madeCount(*game, "Fire", "Water"), 1u);
    EXPECT_EQ(units("Steam"), 1);
    game->undo();
    EXPECT_EQ(madeCount(*game, "Earth", "Water"), 0u);
    EXPECT_EQ(units("Mud"), 0);
    EXPECT_EQ(units("Earth"), 1);
    EXPECT_EQ(game->getLastReactions().size(), 1u);
}

// An undo changes the made record from outside the game's own counting: the next makings
// count on from what the undo left.
TEST_F(PuzzleUndoTest, MakingAgainAfterAnUndoCountsFromWhatIsLeft)
{
    PuzzleText text;
    text.start = {{"Fire", 2}, {"Water", 2}};
    startPuzzle(text);
    react("Fire", "Water");
    // Asking for the pair in the other order must find the same record, before and after the undo.
    EXPECT_TRUE(game->isReactionDone(ReactionSource("Water", "Fire")));
    game->undo();
    EXPECT_FALSE(game->isReactionDone(ReactionSource("Water", "Fire")));
    EXPECT_EQ(madeCount(*game, "Fire", "Water"), 0u);
    react("Fire", "Water");
    // The reversed order must add to the same record and not open a second one, which the size
    // check at the end confirms.
    react("Water", "Fire");
    EXPECT_TRUE(game->isReactionDone(ReactionSource("Water", "Fire")));
    EXPECT_EQ(madeCount(*game, "Fire", "Water"), 2u);
    game->undo();
    // From 2 the count goes down to 1, so the record stays; only one of the two makings is undone.
    EXPECT_EQ(madeCount(*game, "Fire", "Water"), 1u);
    EXPECT_EQ(game->getAllReactions().size(), 1u);
}

} // namespace
