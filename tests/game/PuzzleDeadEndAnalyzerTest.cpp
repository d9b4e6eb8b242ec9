/*
 * Feeds small puzzle worlds to the dead-end search and checks what it reports. A test fills a
 * PuzzleText with start units and filtered reaction rows, and startPuzzle turns it into a running
 * game whose search result can be read straight away. The results come out as the remaining
 * reaction count, the hint text and a progress pair. The pair is (minimum - remaining, minimum),
 * so one reaction left of 15 shows as 14 of 15. A failed search leaves its estimate in the
 * "deadEndProgress" property, which then governs the progress until an undo.
 */
#include "support/PuzzleFixture.h"

#include <gmock/gmock.h>

using namespace puzzle;

namespace {

class PuzzleAnalysisTest : public PuzzleTest {
protected:
    // Records the reaction in the game's history as if it had been made.
    void addHistory(const std::string& a, const std::string& b)
    {
        // Only the history grows here and no units move, so a test calls run() itself to make the
        // search look at the longer history.
        game->getLastReactions().push_back(LogicReactionInfo(ReactionSource(a, b)));
    }
};

// Nothing left to do differs from a dead end: both give an empty hint, but here the remaining
// count is 0 and the progress is full. The row for the target could still be made from the stock
// and is not proposed.
TEST_F(PuzzleAnalysisTest, TargetHeldNeedsNothing)
{
    PuzzleText text;
    text.start = {{"Rainbow", 1}, {"Fire", 1}, {"Cloud", 1}};
    text.filtered = "Cloud,Fire,Rainbow\n";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getRemaining(), 0);
    EXPECT_EQ(analyzer().getHintReaction(), nullptr);
    EXPECT_EQ(progress(), std::make_pair(15u, 15u));
    EXPECT_EQ(hint(), "");
}

// One reaction away by two routes: the hint is the one first in source order, whatever
// the file's order.
TEST_F(PuzzleAnalysisTest, OneAwayHintsTheFirstInSourceOrder)
{
    PuzzleText text;
    text.start = {{"Air", 1}, {"Steam", 1}, {"Cloud", 1}, {"Fire", 1}};
    // Both rows name their sources in reverse and the later row must win, so neither the row order
    // nor the order inside a row can produce the expected hint.
    text.filtered = "Fire,Cloud,Rainbow\nSteam,Air,Rainbow\n";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getRemaining(), 1);
    EXPECT_EQ(hint(), "Air,Steam");
    EXPECT_EQ(progress(), std::make_pair(14u, 15u));
    // The size is asserted because the next line indexes the list.
    ASSERT_EQ(analyzer().getFilteredReactions().size(), 2u);
    EXPECT_EQ(analyzer().getFilteredReactions()[0].getSources().toString(), "Air,Steam");
}

TEST_F(PuzzleAnalysisTest, RouteOfTwoHintsItsFirstReaction)
{
    PuzzleText text;
    text.minimum = "12";
    text.start = {{"Air", 1}, {"Water", 1}, {"Fire", 1}};
    // The third row is a trap: Fire and Water have one unit each, so making Steam uses up both and
    // closes the route through Cloud. With two reactions left of 12 the progress is 10.
    text.filtered = "Air,Water,Cloud\nCloud,Fire,Rainbow\nFire,Water,Steam\n";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getRemaining(), 2);
    EXPECT_EQ(hint(), "Air,Water");
    EXPECT_EQ(progress(), std::make_pair(10u, 12u));
}

// Fire+Water and Earth+Air can be made in either order: the second order's state is the
// first's, so the search keeps four states, not five.
TEST_F(PuzzleAnalysisTest, TwoOrdersMeetInOneState)
{
    PuzzleText text;
    text.start = {{"Air", 1}, {"Earth", 1}, {"Fire", 1}, {"Water", 1}};
    // No row makes the target, so the search runs until its states are used up: the start, Steam
    // made, Dust made, and both made. Each of the four is expanded once.
    text.filtered = "Fire,Water,Steam\nAir,Earth,Dust\n";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getStateCount(), 4u);
    EXPECT_EQ(analyzer().getExpansions(), 4u);
    EXPECT_EQ(hint(), "");
}

struct CapCase {
    const char* name;
    // How many times the history holds the reaction before the search runs.
    int made;
    // The expected hint; empty means the search found no route.
    const char* hint;
};

class PuzzleUseCapTest : public PuzzleAnalysisTest, public testing::WithParamInterface<CapCase> { };

// The only route is a reaction the history already holds: three times is the cap.
TEST_P(PuzzleUseCapTest, ReactionIsProposedAtMostThreeTimes)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.filtered = "Cloud,Fire,Rainbow\n";
    startPuzzle(text);
    // startPuzzle has already searched with an empty history, so the entries count only for the
    // explicit run() below. They name the pair in the other order than the row, which must count
    // as the same reaction.
    for (int i = 0; i < GetParam().made; ++i)
        addHistory("Fire", "Cloud");
    analyzer().run();
    EXPECT_EQ(hint(), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(History, PuzzleUseCapTest,
                         testing::Values(CapCase{"Twice", 2, "Cloud,Fire"}, CapCase{"ThreeTimes", 3, ""},
                                         CapCase{"FourTimes", 4, ""}),
                         [](const testing::TestParamInfo<CapCase>& info) { return std::string(info.param.name); });

TEST_F(PuzzleAnalysisTest, SelfPairNeedsTwoUnits)
{
    PuzzleText text;
    text.start = {{"Earth", 1}, {"Fire", 1}};
    text.filtered = "Earth,Earth,Rainbow\n";
    startPuzzle(text);
    EXPECT_EQ(hint(), "");
    // The same text is started again with one more Earth. The first start shows that a single unit
    // does not serve as both sources.
    text.start = {{"Earth", 2}, {"Fire", 1}};
    startPuzzle(text);
    EXPECT_EQ(hint(), "Earth,Earth");
}

// A chain Link0 + Key -> Link1 ... one reaction a level: the target at depth n is found
// after n expansions, and 2999 is the limit.
std::string chain(int length)
{
    std::string csv;
    // chain(3) gives Link0,Ash,Link1 then Link1,Ash,Link2 then Link2,Ash,Rainbow: the last row
    // makes the target instead of another link.
    for (int i = 0; i < length; ++i) {
        const std::string next = i + 1 == length ? "Rainbow" : "Link" + std::to_string(i + 1);
        csv += "Link" + std::to_string(i) + ",Ash," + next + "\n";
    }
    return csv;
}

TEST_F(PuzzleAnalysisTest, RouteWithinTheExpansionLimitIsFound)
{
    PuzzleText text;
    // Every reaction of the route spends one Ash, so 5000 units keep the stock from ending the
    // search before the expansion limit does.
    text.start = {{"Ash", 5000}, {"Stone", 1}};
    // The row for Link0 plus 2998 links make a route of 2999 reactions, exactly at the limit.
    text.filtered = "Ash,Stone,Link0\n" + chain(2998);
    startPuzzle(text);
    EXPECT_EQ(analyzer().getExpansions(), 2999u);
    EXPECT_EQ(analyzer().getRemaining(), 2999);
    EXPECT_EQ(hint(), "Ash,Stone");
    // Longer than the scale: no progress shown.
    EXPECT_EQ(progress(), std::make_pair(0u, 15u));
    EXPECT_FALSE(game->hasProperty("deadEndProgress"));
}

TEST_F(PuzzleAnalysisTest, RoutePastTheExpansionLimitIsADeadEnd)
{
    PuzzleText text;
    text.start = {{"Ash", 5000}, {"Stone", 1}};
    // One link more than in the test above gives 3000 reactions. The search stops after the same
    // 2999 expansions, with the target still one level away.
    text.filtered = "Ash,Stone,Link0\n" + chain(2999);
    startPuzzle(text);
    EXPECT_EQ(analyzer().getExpansions(), 2999u);
    EXPECT_EQ(hint(), "");
    // No earlier search gave an estimate, so the stored value is the whole minimum.
    EXPECT_EQ(game->getString("deadEndProgress", ""), "15");
}

TEST_F(PuzzleAnalysisTest, StoredDeadEndHoldsTheProgressUntilUndo)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}, {"Air", 1}, {"Water", 1}};
    text.filtered = "Cloud,Fire,Rainbow\nAir,Water,Cloud\n";
    startPuzzle(text);
    // Setting the property by hand imitates an earlier dead end. The target is really one reaction
    // away, which would show 14, but the stored 4 gives 15 - 4 = 11.
    game->setProperty("deadEndProgress", "4");
    EXPECT_EQ(progress(), std::make_pair(11u, 15u));
    // Later searches find routes, the target included; the stored value holds.
    react("Air", "Water");
    EXPECT_EQ(progress(), std::make_pair(11u, 15u));
    react("Fire", "Cloud");
    EXPECT_EQ(progress(), std::make_pair(11u, 15u));
    game->undo();
    // The value -1 means that no dead end is stored, so the progress follows the search again: one
    // reaction left, 14 of 15.
    EXPECT_EQ(game->getString("deadEndProgress", ""), "-1");
    EXPECT_EQ(progress(), std::make_pair(14u, 15u));
}

TEST_F(PuzzleAnalysisTest, StoredAboveTheMinimumShowsNoProgress)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.filtered = "Cloud,Fire,Rainbow\n";
    startPuzzle(text);
    // 15 - 40 would be negative; the progress stops at 0.
    game->setProperty("deadEndProgress", "40");
    EXPECT_EQ(progress(), std::make_pair(0u, 15u));
}

TEST_F(PuzzleAnalysisTest, FailedRunKeepsTheLastEstimate)
{
    PuzzleText text;
    text.start = {{"Air", 1}, {"Water", 1}, {"Fire", 1}};
    text.filtered = "Air,Water,Cloud\nCloud,Fire,Rainbow\nFire,Water,Steam\n";
    startPuzzle(text);
    EXPECT_EQ(progress(), std::make_pair(13u, 15u));
    // Steam takes the Water the route needs: a dead end, stored at the last estimate.
    react("Fire", "Water");
    EXPECT_EQ(hint(), "");
    // The stored value is the 2 from the search before the reaction, not the minimum of 15, so the
    // shown progress does not drop.
    EXPECT_EQ(game->getString("deadEndProgress", ""), "2");
    EXPECT_EQ(progress(), std::make_pair(13u, 15u));
}

TEST_F(PuzzleAnalysisTest, WithoutFilteredReactionsEveryRunFails)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.minimum = "12";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getFilteredReactions().size(), 0u);
    EXPECT_EQ(hint(), "");
    // Without any estimate the full minimum counts as remaining: 12 - 12 = 0.
    EXPECT_EQ(progress(), std::make_pair(0u, 12u));
}

// Rows the search cannot combine are left out, and the rest is read.
TEST_F(PuzzleAnalysisTest, ReactionWithoutTwoSourcesIsSkipped)
{
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.filtered = ",Fire,Rainbow\nCloud,,Rainbow\nCloud,Fire,Rainbow\n";
    startPuzzle(text);
    ASSERT_EQ(analyzer().getFilteredReactions().size(), 1u);
    EXPECT_EQ(hint(), "Cloud,Fire");
}

struct PathCase {
    const char* name;
    const char* filteredName;
    // Whether the row in the named file is expected to reach the analyzer.
    bool read;
};

class PuzzleFilteredPathTest : public PuzzleAnalysisTest, public testing::WithParamInterface<PathCase> { };

TEST_P(PuzzleFilteredPathTest, PathOutOfTheDataRootIsRefused)
{
    const std::string csv = "Cloud,Fire,Rainbow\n";
    // The row also lies at places outside the data root that the refused paths lead to. From the
    // lab folder, "../../filtered.csv" comes out as "../filtered.csv". An empty list therefore
    // means a refusal, not just an absent file.
    device->setFile("../filtered.csv", csv);
    device->setFile("../../filtered.csv", csv);
    device->setFile("lab/sub/filtered.csv", csv);
    PuzzleText text;
    text.start = {{"Cloud", 1}, {"Fire", 1}};
    text.filtered = csv;
    text.filteredName = GetParam().filteredName;
    startPuzzle(text);
    EXPECT_EQ(analyzer().getFilteredReactions().size(), GetParam().read ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, PuzzleFilteredPathTest,
                         testing::Values(PathCase{"Beside", "filtered.csv", true},
                                         PathCase{"Below", "sub/filtered.csv", true},
                                         PathCase{"FromTheRoot", "/lab/filtered.csv", true},
                                         PathCase{"Above", "../../filtered.csv", false},
                                         PathCase{"AboveTheRoot", "/../filtered.csv", false},
                                         PathCase{"FarAbove", "../../../filtered.csv", false}),
                         [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(PuzzleAnalysisTest, RefusedMinimumKeepsFifteen)
{
    PuzzleText text;
    // Text that is not a number leaves the default in force.
    text.minimum = "lots";
    startPuzzle(text);
    EXPECT_EQ(analyzer().getMinimum(), 15);
}

} // namespace
