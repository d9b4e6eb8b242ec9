/*
 * Plays out combinations of two elements and checks what a game makes of them: the results a pair
 * offers, the elements and groups it opens or uses up, the counts, events and saves that follow,
 * and the ghosts, hints and light checks built on top. A test loads the default episode or an
 * EpisodeText with rows of its own, drives the game by element names, then reads the outcome back
 * from the game, the recorded events and the services object. Recorders are created after the
 * set-up, so their lists hold just what comes later. Saves are delayed, which is why tests pass
 * time on through updatePendingSave before they count them.
 */
#include "GamePlayFixture.h"

#include "core/time/Clock.h"
#include "core/time/Random.h"
#include "game/LightEconomy.h"

#include <gmock/gmock.h>

using namespace gameplay;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Passed to the recorders, so an exact or empty list in an assertion speaks for these three events
// and not for others the game may send.
const std::vector<std::string> kPlayEvents = {"event_element_opened", "e_group_opened", "event_element_reaction"};

// Adds two shorthands that wrap a pair of names in a ReactionSource: resultsOf looks the pair up
// without changing the game, react carries the combination out.
class GameReactionsTest : public GamePlayTest {
protected:
    // Returns copied names, so a result stays usable after the table changes. A pair that is not
    // on offer, or that holds an unknown name, gives an empty vector.
    std::vector<std::string> resultsOf(const std::string& a, const std::string& b)
    {
        return namesOf(game->findReactionResult(ReactionSource(a, b)));
    }
    // Gives nothing back, so a pair that makes nothing shows up only in what stayed the same.
    void react(const std::string& a, const std::string& b) { game->tryReaction(ReactionSource(a, b)); }
};

TEST_F(GameReactionsTest, PairCombinesInEitherOrder)
{
    startGame();
    EXPECT_THAT(resultsOf("Fire", "Water"), ElementsAre("Steam"));
    EXPECT_THAT(resultsOf("Water", "Fire"), ElementsAre("Steam"));
    // Bound as a reference, not copied, because the check on the shared empty result compares
    // addresses.
    const ReactionResult& none = game->findReactionResult(ReactionSource("Fire", "Earth"));
    EXPECT_TRUE(none.isEmpty());
    // Misses all answer with the one shared empty result.
    EXPECT_EQ(&none, &game->findReactionResult(ReactionSource("Fire", "Fire")));
    // Sources need not be opened to be on offer, only visible.
    EXPECT_THAT(resultsOf("Plant", "Fire"), ElementsAre("Animal"));
}

TEST_F(GameReactionsTest, ReactionOpensRecordsAndAnnounces)
{
    startGame();
    EventRecorder events(kPlayEvents);
    // Starts at -1 so that the check for 0 fails if the listener never ran.
    int savesAtEvent = -1;
    Game::ReactionInfo record;
    // Copies the record while the event is being delivered, so nothing points into the event
    // afterwards.
    events.onEvent = [&](Event& event) {
        if (event.name == "event_element_reaction") {
            savesAtEvent = game->saves;
            record = *event.paramAs<Game::ReactionInfo>();
        }
    };
    // The names go in against their sorted order; the record still gives Fire, Water, as a source
    // pair puts its names in order itself.
    react("Water", "Fire");

    EXPECT_THAT(events.names(), ElementsAre("event_element_opened", "e_group_opened", "event_element_reaction"));
    EXPECT_THAT(namesOf(record.getSources()), ElementsAre("Fire", "Water"));
    EXPECT_THAT(namesOf(record.getResults()), ElementsAre("Steam"));
    EXPECT_EQ(record.getCount(), 1u);
    EXPECT_EQ(savesAtEvent, 0); // listeners run before the save
    // The save follows shortly, once for a burst of combinations.
    EXPECT_EQ(game->saves, 0);
    EXPECT_TRUE(game->hasPendingSave());
    // Passing the whole delay in one step is enough to make the save and clear the pending state.
    game->updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds));
    EXPECT_EQ(game->saves, 1);
    EXPECT_FALSE(game->hasPendingSave());
    EXPECT_TRUE(game->isElementAvailable("Steam"));
    EXPECT_THAT(game->getNewElementsOfLastReaction(), ElementsAre("Steam"));
    ASSERT_EQ(services.mainReactions.size(), 1u);
    EXPECT_EQ(services.mainReactions[0].getCount(), 1u);
    ASSERT_EQ(game->getLastReactions().size(), 1u);
    // A last reaction takes its time from services.lastUpdateTime, which lets other tests set that
    // time directly.
    EXPECT_EQ(game->getLastReactions().back().getTime(), services.lastUpdateTime);
    EXPECT_TRUE(game->isReactionDone(ReactionSource("Fire", "Water")));
    EXPECT_FALSE(game->isReactionDone(ReactionSource("Fire", "Air")));
}

// The first combination opens Steam before the recorder exists. The two later ones therefore leave
// two reaction events and no opening, while the counts cover all three.
TEST_F(GameReactionsTest, RepeatedReactionCountsUp)
{
    startGame();
    react("Fire", "Water");
    EventRecorder events(kPlayEvents);
    react("Water", "Fire");
    react("Fire", "Water");

    ASSERT_EQ(game->getAllReactions().size(), 1u);
    EXPECT_EQ(game->getAllReactions().begin()->getCount(), 3u);
    EXPECT_EQ(services.mainReactions.back().getCount(), 3u);
    // An opened result gains a piece and is not announced again.
    EXPECT_THAT(events.names(), ElementsAre("event_element_reaction", "event_element_reaction"));
    EXPECT_EQ(game->findElement("Steam")->getCount(), 3);
    EXPECT_THAT(game->getNewElementsOfLastReaction(), IsEmpty());
    // The same sources again add no last reaction.
    EXPECT_EQ(game->getLastReactions().size(), 1u);
    // Three combinations within the delay make one save.
    game->updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds / 2));
    EXPECT_EQ(game->saves, 0);
    // Two halves add up to the delay: after the first there is no save, after the second there is
    // one. The further full delay below finds nothing pending and saves nothing more.
    game->updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds / 2));
    EXPECT_EQ(game->saves, 1);
    game->updatePendingSave(ZTime::fromSeconds(Game::kSaveDelaySeconds));
    EXPECT_EQ(game->saves, 1);
}

// Fire and Earth are both known but make nothing together, and the second pair holds a name no row
// mentions. Neither leaves an event or an entry in the reaction lists.
TEST_F(GameReactionsTest, PairWithoutReactionChangesNothing)
{
    startGame();
    EventRecorder events(kPlayEvents);
    react("Fire", "Earth");
    react("Fire", "Nothing");
    EXPECT_THAT(events.entries, IsEmpty());
    EXPECT_EQ(game->saves, 0);
    EXPECT_THAT(game->getAllReactions(), IsEmpty());
    EXPECT_THAT(game->getLastReactions(), IsEmpty());
}

TEST_F(GameReactionsTest, ConsumablesCountDown)
{
    startGame();
    // Opens Coin with one piece; the two calls after it each add one, so the stock is 1 + 1 + 1 =
    // 3. The second argument is the ghost time, where 0 means no ghost.
    game->openElement("Coin", 0, false);
    game->openElement("Coin", 0, true);
    game->openElement("Coin", 0, true);
    EXPECT_EQ(game->findElement("Coin")->getCount(), 3);

    react("Coin", "Fire"); // Coin is used once, Fire is not consumable
    EXPECT_EQ(game->findElement("Coin")->getCount(), 2);
    EXPECT_EQ(game->findElement("Fire")->getCount(), 1);
    EXPECT_TRUE(game->isElementAvailable("Gold"));

    react("Coin", "Coin"); // a pair of its own, used twice
    EXPECT_EQ(game->findElement("Coin")->getCount(), 0);
    // The stock went 3 - 1 - 2 = 0. At 0 an element leaves the opened ones and is no longer
    // available, but its record stays and keeps the discovered mark, which the -? and -!
    // qualifiers depend on.
    EXPECT_FALSE(game->getAllOpenedElements().contains("Coin"));
    EXPECT_FALSE(game->isElementAvailable("Coin"));
    EXPECT_TRUE(game->isDiscovered("Coin"));
    // Gold keeps the group open.
    EXPECT_TRUE(game->getOpenedGroups().contains("Treasure"));
    EXPECT_THAT(namesOf(game->getOpenedElementsByGroup().at("Treasure")), ElementsAre("Gold"));
    EXPECT_TRUE(game->isElementAvailable("Fog"));
}

// Coin is the one opened element of Treasure here, so using up its last piece has to take the
// group out of each of the three group views, not just out of one.
TEST_F(GameReactionsTest, LastPieceClosesAnEmptiedGroup)
{
    startGame();
    game->openElement("Coin", 0, false);
    EventRecorder events(kPlayEvents);
    // With false one piece is taken, with true the whole stock; Coin has a single piece here.
    game->consumeElement("Coin", false);
    EXPECT_FALSE(game->getOpenedGroups().contains("Treasure"));
    EXPECT_FALSE(game->getAllOpenedGroups().contains("Treasure"));
    EXPECT_FALSE(game->getOpenedElementsByGroup().contains("Treasure"));

    game->openElement("Coin", 0, false);
    // The group counts as new again after it was closed, so it is announced a second time. The
    // list also shows that using up Coin sent none of the recorded events.
    EXPECT_THAT(events.names(), ElementsAre("event_element_opened", "e_group_opened"));

    // Use-up-all empties a stock at once; non-consumables are never used up.
    game->openElement("Coin", 0, true);
    game->consumeElement("Coin", true);
    EXPECT_EQ(game->findElement("Coin")->getCount(), 0);
    game->consumeElement("Fire", true);
    EXPECT_TRUE(game->isElementAvailable("Fire"));
}

// Qualifier elements: A, B and C are opened; X, Y, Z are ordinary, H is adult.
constexpr const char* kQualifierElements = R"(<Elements>
  <Element group="G">A</Element><Element group="G">B</Element><Element group="G">C</Element>
  <Element group="G">X</Element><Element group="G">Y</Element><Element group="G">Z</Element>
  <Element group="G" adult="true">H</Element>
</Elements>)";

// Each case starts a fresh game from a single reaction row and looks up that row's pair. "-+"
// needs its operand opened and visible, "--" needs it not opened, "-?" needs it discovered and
// "-!" needs it not discovered. For "A,B,X(-+ Y)" with Y discovered but not opened, X is dropped,
// the pair has no result left, and the entry is missing from the table.
TEST_F(GameReactionsTest, QualifiersDecideWhichResultsAreOnOffer)
{
    struct Case {
        const char* name;
        // One line of the reactions text. Its source names must be one letter long, because the
        // loop below cuts the second one out by position.
        const char* row;
        std::vector<std::string> opened;
        std::vector<std::string> discovered; // discovered but not held
        bool hideAdult;
        // Empty means more than an empty answer: the table must then have no entry for the row.
        std::vector<std::string> expected;
    };
    // Some rows show how the text is read. "X(-+Y)" lacks the blank, so no test is made and X
    // stays even though Y is closed. In "X(-+ Y)(-- Y)" with Y opened the first test passes and
    // the second, which would drop X, is not applied. In "X(-+ Y),X" the failed test on one copy
    // removes the plain copy too.
    const Case cases[] = {
        {"-+ with the operand opened", "A,B,X(-+ Y)", {"Y"}, {}, false, {"X"}},
        {"-+ with the operand closed", "A,B,X(-+ Y)", {}, {"Y"}, false, {}},
        {"-+ with the operand hidden", "A,B,X(-+ H)", {"H"}, {}, true, {}},
        {"-- with the operand opened", "A,B,X(-- Y)", {"Y"}, {}, false, {}},
        {"-- with the operand closed", "A,B,X(-- Y)", {}, {"Y"}, false, {"X"}},
        {"-? with the operand discovered", "A,B,X(-? Y)", {}, {"Y"}, false, {"X"}},
        {"-? with the operand never found", "A,B,X(-? Y)", {}, {}, false, {}},
        {"-! with the operand discovered", "A,B,X(-! Y)", {}, {"Y"}, false, {}},
        {"-! with the operand never found", "A,B,X(-! Y)", {}, {}, false, {"X"}},
        {"-! with an unknown operand", "A,B,X(-! Nobody)", {}, {}, false, {"X"}},
        {"unknown test keeps", "A,B,X(+- Y)", {}, {}, false, {"X"}},
        {"empty group keeps", "A,B,X()", {}, {}, false, {"X"}},
        {"no blank gives no test", "A,B,X(-+Y)", {}, {}, false, {"X"}},
        {"only the first qualifier counts", "A,B,X(-+ Y)(-- Y)", {"Y"}, {}, false, {"X"}},
        {"both results filtered", "A,B,X(-+ Y),Z(-+ Y)", {}, {}, false, {}},
        {"one of two filtered", "A,B,X(-+ Y),Z", {}, {}, false, {"Z"}},
        {"every copy of a filtered result goes", "A,B,X(-+ Y),X", {}, {}, false, {}},
        {"unfiltered copies stay", "A,B,X,X", {}, {}, false, {"X", "X"}},
        {"hidden result", "A,B,H", {}, {}, true, {}},
        {"hidden source", "A,H,X", {"H"}, {}, true, {}},
        {"hidden element shown again", "A,B,H", {}, {}, false, {"H"}},
        {"no results at all", "A,B,$heat=+1", {}, {}, false, {}},
        {"empty result name", "A,B,,X", {}, {}, false, {}},
    };
    for (const Case& c : cases) {
        EpisodeText text;
        text.elements = kQualifierElements;
        text.reactions = std::string(c.row) + "\n";
        text.start = {"A", "B", "C"};
        // Starting anew for each case keeps elements opened or discovered by the case before from
        // deciding this one.
        startGame(text);
        game->setHideAdultElements(c.hideAdult);
        for (const std::string& name : c.opened)
            game->openElement(name, 0, false);
        for (const std::string& name : c.discovered)
            game->findElement(name)->setDiscovered(true);
        // Marking a record as discovered goes past the game, which cannot notice it, so the table
        // is rebuilt by hand before it is read.
        game->updatePairFlags();
        // The character at index 2 is the second source: "A,B,X" gives B and "A,H,X" gives H.
        const std::string second = std::string(c.row).substr(2, 1);
        EXPECT_EQ(resultsOf("A", second), c.expected) << c.name;
        EXPECT_EQ(game->getReactionTable().size(), c.expected.empty() ? 0u : 1u) << c.name;
    }
}

// Three games with the same course, A + C opening the consumable Y and Y + C using it up; just the
// qualifier on X differs. No rebuild is asked for, so the table must follow play by itself.
TEST_F(GameReactionsTest, GuardedResultsFollowPlay)
{
    EpisodeText text;
    text.elements = R"(<Elements>
      <Element group="G">A</Element><Element group="G">B</Element><Element group="G">C</Element>
      <Element group="G">X</Element><Element group="G" consumable="true">Y</Element><Element group="G">Z</Element>
    </Elements>)";
    text.start = {"A", "B", "C"};

    // "--": leaves while Y is held, back once a consumable Y is used up.
    text.reactions = "A,B,X(-- Y)\nA,C,Y\nY,C,Z\n";
    startGame(text);
    EXPECT_THAT(resultsOf("A", "B"), ElementsAre("X"));
    react("A", "C");
    EXPECT_THAT(resultsOf("A", "B"), IsEmpty());
    react("Y", "C");
    EXPECT_FALSE(game->isElementAvailable("Y"));
    EXPECT_THAT(resultsOf("A", "B"), ElementsAre("X"));

    // "-!": gone for good once Y was ever discovered.
    text.reactions = "A,B,X(-! Y)\nA,C,Y\nY,C,Z\n";
    startGame(text);
    react("A", "C");
    react("Y", "C");
    // Y is no longer held, yet it stays discovered, so X does not return as it did under "--".
    EXPECT_THAT(resultsOf("A", "B"), IsEmpty());

    // "-+": on offer only while Y is held.
    text.reactions = "A,B,X(-+ Y)\nA,C,Y\nY,C,Z\n";
    startGame(text);
    EXPECT_THAT(resultsOf("A", "B"), IsEmpty());
    react("A", "C");
    EXPECT_THAT(resultsOf("A", "B"), ElementsAre("X"));
    react("Y", "C");
    EXPECT_THAT(resultsOf("A", "B"), IsEmpty());
}

// Guarded entries leave the table and come back as play opens and uses up their guards;
// a pair is found in either order, a pair of one element twice is a pair of its own, and
// after each step the table equals what a whole rebuild gives.
TEST_F(GameReactionsTest, GuardedEntriesComeAndGoAndAreFoundByTheirPair)
{
    EpisodeText text;
    text.elements = R"(<Elements>
      <Element group="G">A</Element><Element group="G">B</Element><Element group="G">C</Element>
      <Element group="G">X</Element><Element group="G" consumable="true">Y</Element><Element group="G">Z</Element>
      <Element group="G">W</Element>
    </Elements>)";
    text.start = {"A", "B", "C"};
    // Y guards X and Z in opposite senses, so one of the two is on offer at each step: Z while Y
    // is closed, X while it is held, and Z again once Y + C has used it up. The last row names its
    // sources as C, A, to be found as A, C too.
    text.reactions = "A,B,X(-+ Y)\nB,C,Y\nA,A,W\nY,C,W\nC,A,Z(-- Y)\n";
    startGame(text);
    using Names = std::vector<std::string>;
    struct Step {
        const char* name;
        const char* made; // the pair combined first, "P,Q"; empty for none
        Names pairAB;
        Names pairCA;
    };
    // The steps share one game and build on each other, so their order matters: Y has to be opened
    // by B + C before Y + C can use it up.
    const Step steps[] = {
        {"guard closed", "", {}, {"Z"}},
        {"guard opened", "B,C", {"X"}, {}},
        {"consumable guard used up", "Y,C", {}, {"Z"}},
    };
    // Lists the entries in table order, so comparing two lists catches a changed order as well as
    // a missing or extra entry.
    auto tableText = [this] {
        Names names;
        for (const LogicReactionInfo& reaction : game->getReactionTable())
            names.push_back(reaction.toString());
        return names;
    };
    for (const Step& step : steps) {
        // The pair is read by position: "B,C" gives B from index 0 and C from index 2. The first
        // step has no pair and looks at the game as started.
        if (*step.made != '\0')
            react(std::string(step.made, 1), std::string(step.made + 2, 1));
        EXPECT_EQ(resultsOf("A", "B"), step.pairAB) << step.name;
        EXPECT_EQ(resultsOf("B", "A"), step.pairAB) << step.name;
        EXPECT_EQ(resultsOf("C", "A"), step.pairCA) << step.name;
        EXPECT_EQ(resultsOf("A", "C"), step.pairCA) << step.name;
        EXPECT_EQ(resultsOf("A", "A"), Names{"W"}) << step.name;
        EXPECT_THAT(resultsOf("B", "B"), IsEmpty()) << step.name;
        EXPECT_THAT(resultsOf("A", "Nobody"), IsEmpty()) << step.name;
        // Has to be taken before updatePairFlags, which rebuilds the table and would wipe out the
        // state to compare with.
        const Names incremental = tableText();
        game->updatePairFlags();
        EXPECT_EQ(incremental, tableText()) << step.name;
    }
    // The combination makes what the table offers now.
    react("A", "C");
    EXPECT_TRUE(game->isElementAvailable("Z"));
    react("A", "B");
    // Y was used up in the last step, so A + B makes nothing now. X was on offer in the middle
    // step but was not combined then, so it has not been opened.
    EXPECT_FALSE(game->isElementAvailable("X"));
}

TEST_F(GameReactionsTest, PropertiesTravelWithTheOfferedReaction)
{
    EpisodeText text;
    text.reactions = "Fire,Water,Steam,$heat=+2\n";
    startGame(text);
    react("Fire", "Water");
    ASSERT_EQ(game->getAllReactions().size(), 1u);
    // A field that starts with $ is a property, not a result. "$heat=+2" is split into key,
    // operator and value, and the value stays text.
    EXPECT_THAT(game->getAllReactions().begin()->getProperties(), ElementsAre(ReactionProperty{"heat", "+", "2"}));
}

// Rain is filtered out until Plant is discovered, so the same sources give two different results
// over time. Steam alone is counted once, Plant once, and Rain with Steam twice: four combinations
// in three entries.
TEST_F(GameReactionsTest, AllReactionsKeepOneEntryPerSourcesAndResults)
{
    EpisodeText text;
    text.reactions = "Fire,Water,Steam,Rain(-? Plant)\nEarth,Water,Plant\n";
    startGame(text);
    react("Fire", "Water");
    react("Earth", "Water");
    react("Fire", "Water"); // now gives Rain as well
    react("Fire", "Water");
    ASSERT_EQ(game->getAllReactions().size(), 3u);
    std::vector<std::uint64_t> counts;
    for (const Game::ReactionInfo& reaction : game->getAllReactions())
        counts.push_back(reaction.getCount());
    // Ordered by sources, then results: (Earth, Water), (Fire, Water)->Rain,Steam, ->Steam.
    EXPECT_THAT(counts, ElementsAre(1u, 2u, 1u));
    // Asks by sources alone, whichever of the results they gave and in whichever order they are
    // named.
    EXPECT_TRUE(game->isReactionDone(ReactionSource("Water", "Fire")));
    EXPECT_TRUE(game->isReactionDone(ReactionSource("Earth", "Water")));
    EXPECT_FALSE(game->isReactionDone(ReactionSource("Earth", "Fire")));
}

// Adds 101 different pairs, E0 to E100, stamped 1000 to 1100. The limit of 100 pushes out the
// oldest, so the front is E1 with time 1001 and the back is E100 with time 1100.
TEST_F(GameReactionsTest, LastReactionsKeepTheNewestHundred)
{
    startGame();
    for (int i = 0; i < 101; ++i) {
        services.lastUpdateTime = 1000 + i;
        game->addLastReaction(LogicReactionInfo(ReactionSource("E" + std::to_string(i), "Fire")));
    }
    ASSERT_EQ(game->getLastReactions().size(), 100u);
    EXPECT_THAT(namesOf(game->getLastReactions().front().getSources()), ElementsAre("E1", "Fire"));
    EXPECT_EQ(game->getLastReactions().front().getTime(), 1001);
    game->addLastReaction(LogicReactionInfo(ReactionSource("Fire", "E100")));
    EXPECT_EQ(game->getLastReactions().size(), 100u);
    EXPECT_EQ(game->getLastReactions().back().getTime(), 1100);
}

// An element is final when it is a source of no reaction, and has a pair when a reaction joins it
// with a partner that is held. The two are not opposites: with "Coin,Fire,Gold" and no Coin held,
// Fire is neither final nor paired, while Water, in no row, is final.
TEST_F(GameReactionsTest, PairFlagsMarkFinalAndPairedElements)
{
    startGame();
    // Gives the final flag first and the pair flag second. The name must belong to the episode, as
    // the record is used without a null check.
    auto flags = [this](const std::string& name) {
        const Game::ElementInfo* record = game->findElement(name);
        return std::make_pair(record->isFinal(), record->hasPair());
    };
    using Flags = std::pair<bool, bool>;
    EXPECT_EQ(flags("Fire"), Flags(false, true));
    EXPECT_EQ(flags("Air"), Flags(false, true));
    react("Fire", "Water");
    EXPECT_EQ(flags("Steam"), Flags(true, false)); // a source of nothing
    react("Earth", "Water");
    EXPECT_EQ(flags("Plant"), Flags(false, true));
    game->openElement("Tea", 0, false);
    game->openElement("Gold", 0, false);
    // Combinations bring the flags up to date as part of play; after elements are opened directly
    // the test refreshes them itself.
    game->updatePairFlags();
    EXPECT_EQ(flags("Gold"), Flags(true, false));
    EXPECT_EQ(flags("Tea"), Flags(false, true));

    // A source whose partner is not held: not final, and no pair.
    EpisodeText text;
    text.reactions = "Coin,Fire,Gold\n";
    startGame(text);
    EXPECT_EQ(flags("Fire"), Flags(false, false));
    EXPECT_EQ(flags("Water"), Flags(true, false));
}

// With the economy on, an element newly made in ghost mode is opened but not available until its
// ghost is cleared. Rain was opened beforehand, so it gains a piece and no ghost time of its own,
// yet it does get a timer.
TEST_F(GameReactionsTest, GhostsWithTheLightEconomy)
{
    LightEconomyOverride economy(true);
    ManualClock clock(1'800'000'000'000);
    startGame();
    game->openElement("Rain", 0, false);
    services.openedCount = 38; // 3600 seconds
    game->setGhostMode(true);
    EXPECT_TRUE(game->isGhostMode());
    EventRecorder events(kPlayEvents);
    react("Fire", "Water");
    react("Air", "Water"); // Rain is opened already

    // The clock counts milliseconds and ghost times count seconds: 1'800'000'000'000 / 1000 + 3600
    // = 1'800'003'600.
    const std::int64_t until = 1'800'000'000 + 3600;
    EXPECT_EQ(game->findElement("Steam")->getGhostTime(), until);
    EXPECT_TRUE(game->getOpenedElements().contains("Steam"));
    EXPECT_FALSE(game->isElementAvailable("Steam"));
    EXPECT_EQ(game->findElement("Rain")->getGhostTime(), 0);
    EXPECT_EQ(game->findElement("Rain")->getCount(), 2);
    EXPECT_EQ(events.count("event_element_opened"), 1u);
    // Both combinations happen at the same clock time, so two timers share one key and must both
    // be kept, in the order they were made.
    EXPECT_THAT(game->getGhostTimers(), ElementsAre(std::pair<const std::int64_t, std::string>(until, "Steam"),
                                                    std::pair<const std::int64_t, std::string>(until, "Rain")));

    // Time alone frees nothing.
    clock.advance(10'000'000);
    // The clock has moved 10'000 seconds, well past the 3600 of the ghost. The count is noted here
    // so that the checks below see just the saves made from now on.
    const int saves = game->saves;
    game->updateGhosts(ZTime::fromSeconds(1));
    EXPECT_FALSE(game->isElementAvailable("Steam"));
    EXPECT_EQ(game->saves, saves);

    // Clearing makes the element available, removes its timer and saves at once, without the delay
    // that combinations have.
    game->clearGhost("Steam", 0);
    EXPECT_TRUE(game->isElementAvailable("Steam"));
    EXPECT_EQ(game->saves, saves + 1);
    EXPECT_THAT(game->getGhostTimers(), ElementsAre(std::pair<const std::int64_t, std::string>(until, "Rain")));
    game->clearGhost("Animal", 0); // not opened: left alone
    EXPECT_EQ(game->saves, saves + 1);

    // With nothing opened over the chain a ghost lasts 0 seconds but is still a ghost.
    services.openedCount = 0;
    react("Earth", "Water");
    // The end time equals the present one, 1'800'010'000, and not 0, which is the value that marks
    // an element without a ghost.
    EXPECT_EQ(game->findElement("Plant")->getGhostTime(), clock.now() / 1000);
    EXPECT_FALSE(game->isElementAvailable("Plant"));

    game->setGhostMode(false);
    // Plant is still a ghost, yet it combines: tryReaction goes by the table and does not ask
    // whether the sources are available.
    react("Plant", "Fire");
    EXPECT_TRUE(game->isElementAvailable("Animal"));
}

// Ghost mode cannot be switched on while the economy is off: the request is dropped, and new
// elements are available right away without a timer.
TEST_F(GameReactionsTest, NoGhostsWithoutTheLightEconomy)
{
    LightEconomyOverride economy(false);
    startGame();
    game->setGhostMode(true);
    EXPECT_FALSE(game->isGhostMode());
    react("Fire", "Water");
    EXPECT_TRUE(game->isElementAvailable("Steam"));
    EXPECT_THAT(game->getGhostTimers(), IsEmpty());
}

TEST_F(GameReactionsTest, SavedGhostsAreReleasedWithoutTheLightEconomy)
{
    LightEconomyOverride economy(false);
    startGame();
    // As a save made with the economy on brings them back.
    game->openElement("Rain", 2000, false);
    // The ghost time on the record and the entry in the timer list are separate, so a restored
    // ghost needs both calls.
    game->addGhostTimer(2000, "Rain");
    game->openElement("Steam", 1000, false);
    game->addGhostTimer(1000, "Steam");
    game->openElement("Coin", 1500, false);
    game->addGhostTimer(1500, "Coin");
    game->consumeElement("Coin", true); // no longer held when released

    EventRecorder events(kPlayEvents);
    game->updateGhosts(ZTime::fromSeconds(0.016));
    // Releases go by ghost time, not by the order of adding: Steam at 1000 comes before Rain at
    // 2000. Coin at 1500 is passed over because its stock is empty, but its timer goes as well.
    EXPECT_THAT(events.openedNames(), ElementsAre("Steam", "Rain"));
    EXPECT_TRUE(game->isElementAvailable("Steam"));
    EXPECT_TRUE(game->isElementAvailable("Rain"));
    EXPECT_THAT(game->getGhostTimers(), IsEmpty());
    // One save covers the whole batch. The second update finds no timers left, so it neither saves
    // nor announces again.
    EXPECT_EQ(game->saves, 1);

    game->updateGhosts(ZTime::fromSeconds(0.016));
    EXPECT_EQ(game->saves, 1);
    EXPECT_EQ(events.entries.size(), 2u);
}

TEST_F(GameReactionsTest, GhostDurationGrowsWithTheOpenedElements)
{
    // Neighbouring counts pin down where the duration jumps: 14 still gives 600 seconds and 15
    // gives 900, 37 gives 1800 and 38 gives 3600. From 200 on it stays at 43200 seconds, which is
    // 12 hours.
    const std::pair<std::uint64_t, std::int64_t> cases[] = {
        {0, 0},     {1, 60},    {10, 600},  {11, 600},    {14, 600},    {15, 900},    {29, 1500},   {30, 1800},
        {31, 1800}, {37, 1800}, {38, 3600}, {100, 18000}, {199, 41400}, {200, 43200}, {201, 43200}, {5000, 43200},
    };
    for (const auto& [n, seconds] : cases)
        EXPECT_EQ(Game::ghostDurationFor(n), seconds) << n;

    startGame();
    services.openedCount = 38;
    // The count comes from services.openedCount, not from the elements opened in this game.
    EXPECT_EQ(game->getGhostDuration(), 3600);
}

TEST_F(GameReactionsTest, HintsPickUnhintedReactionsWithAvailableSources)
{
    LightEconomyOverride economy(true);
    // A fixed seed makes the random picks below the same on each run.
    Random::seed(7);
    startGame();
    game->setGhostMode(true);
    react("Earth", "Water"); // Plant is a ghost
    game->setGhostMode(false);
    game->openElement("Tea", 0, false); // Tea + Water gives Fog, not required for win

    std::set<std::string> picked;
    // Two candidates remain, so two picks that fill a set with both prove that a hinted reaction
    // is not repeated while another is left. Plant + Fire is out because of the ghost, Tea + Water
    // because of the win flag.
    for (int i = 0; i < 2; ++i) {
        const LogicReactionInfo hint = game->pickHintReaction();
        picked.insert(hint.getSources().toString());
    }
    EXPECT_THAT(picked, ElementsAre("Air,Water", "Fire,Water"));
    // Every candidate was hinted: the next call starts over.
    const std::string again = game->pickHintReaction().getSources().toString();
    EXPECT_TRUE(again == "Air,Water" || again == "Fire,Water") << again;

    // The result picker ignores availability and the win flag.
    std::set<std::string> results;
    for (int i = 0; i < 12; ++i)
        results.insert(game->pickHintResult().getSources().toString());
    // Each of these pairs would be barred from the other picker: Plant is a ghost, Tea + Water is
    // not needed to win, and Coin is not held.
    EXPECT_TRUE(results.contains("Fire,Plant")) << testing::PrintToString(results);
    EXPECT_TRUE(results.contains("Tea,Water")) << testing::PrintToString(results);
    EXPECT_TRUE(results.contains("Coin,Fire")) << testing::PrintToString(results);
}

// The only result is already opened, so both pickers answer with an empty reaction; a caller has
// to test for that before showing a hint.
TEST_F(GameReactionsTest, NoHintWhenEverythingIsFound)
{
    EpisodeText text;
    text.reactions = "Fire,Water,Steam\n";
    startGame(text);
    react("Fire", "Water");
    EXPECT_TRUE(game->pickHintReaction().getSources().isEmpty());
    EXPECT_TRUE(game->pickHintResult().getResults().isEmpty());
}

TEST_F(GameReactionsTest, LightChecks)
{
    struct UseCase {
        const char* gameType;
        const char* allowWaste; // nullptr: no property
        bool expected;
    };
    // A main game uses light without any property. The other types listed do so when
    // allowWasteLightLeft is "1"; leaving it out counts the same as "0".
    const UseCase useCases[] = {
        {"main", nullptr, true},
        {"quest", nullptr, false},
        {"quest", "1", true},
        {"puzzle", "0", false},
    };
    for (const UseCase& c : useCases) {
        EpisodeText text;
        text.gameType = c.gameType;
        if (c.allowWaste != nullptr)
            text.extra = std::string(R"(<Properties><Property key="allowWasteLightLeft">)") + c.allowWaste +
                         "</Property></Properties>";
        loadEpisode(text);
        EXPECT_EQ(game->usesLight(), c.expected) << c.gameType;
    }

    struct LightCase {
        const char* name;
        std::uint32_t type;
        bool current;
        std::uint8_t step;
        std::uint8_t power;
        bool expected;
    };
    // The power must reach the step, but at least 1: step 0 fails with power 0 and passes with 1,
    // step 5 fails with 4 and passes with 5. Type 3 and a missing current game pass with no power
    // at all.
    const LightCase lightCases[] = {
        {"unlimited", 3, true, 10, 0, true},     {"no current game", 1, false, 10, 0, true},
        {"step 0 empty", 1, true, 0, 0, false},  {"step 0 needs 1", 1, true, 0, 1, true},
        {"step 1 needs 1", 2, true, 1, 1, true}, {"below the step", 1, true, 5, 4, false},
        {"the step", 1, true, 5, 5, true},
    };
    loadEpisode();
    for (const LightCase& c : lightCases) {
        // Each case sets all four fields, so no value from the case before can decide the result.
        services.pentagramType = c.type;
        services.currentGame = c.current ? game.get() : nullptr;
        services.pentagramStep = c.step;
        services.pentagramPower = c.power;
        EXPECT_EQ(game->hasEnoughLight(), c.expected) << c.name;
    }
    // The current game decides whether light counts.
    TestGame questGame;
    LogicEpisode questEpisode("quest");
    // The file has to be in place before the episode loads it on the next line.
    device->setFile("lab/quest.xml", "<Episode><GameType>quest</GameType></Episode>");
    questEpisode.load("lab/quest.xml");
    questGame.init(&questEpisode);
    services.currentGame = &questGame;
    EXPECT_TRUE(game->hasEnoughLight());
    // questGame is a local of this test, so the services object must let go of it before the test
    // ends.
    services.currentGame = nullptr;

    EXPECT_TRUE(game->hasFreeSlot(ReactionSource("Fire", "Water"), ReactionResult(), 0));
    EXPECT_TRUE(game->hasEnoughElements(ReactionSource("Fire", "Water")));
}

} // namespace
