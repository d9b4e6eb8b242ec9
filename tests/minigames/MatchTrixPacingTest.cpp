/*
 * Checks how difficulty sets the pace of MatchTrix, where new elements drop in, and which element
 * TargetElement asks the player to make. The pacing functions take plain numbers and can be tested
 * straight from tables. For TargetElement, Table stands in for the game and Announcements collects
 * the events that pick sends. Random choices are seeded and repeated many times, and the tests
 * look at the set of results, not at single draws.
 */
#include "minigames/matchtrix/MatchTrixPacing.h"
#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/json/Json.h"
#include "core/time/Random.h"
#include "minigames/matchtrix/IMTGame.h"
#include "minigames/matchtrix/TargetElement.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(MatchTrixPacing, StepsGoFromThreeAndAHalfSecondsDownToOnePointTwo)
{
    const struct {
        float difficulty, seconds;
    } cases[] = {{0.0f, 3.5f}, {0.5f, 2.35f}, {1.0f, 1.2f}, {-1.0f, 3.5f}, {2.0f, 1.2f}};
    // A straight line between the two durations: 3.5 - 0.5 * 2.3 = 2.35. Difficulty outside 0 to 1
    // is clamped first, so a step gets neither longer than 3.5 nor shorter than 1.2.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(matchTrixStepDuration(c.difficulty, 3.5f, 1.2f), c.seconds) << c.difficulty;
}

TEST(MatchTrixPacing, HintRadiusGoesFromTheFieldWidthLessOneDownToTwo)
{
    // A field 6 wide: 5 at difficulty 0, 2 at 1; whole parts in between.
    const struct {
        float difficulty;
        int radius;
    } cases[] = {{0.0f, 5}, {0.3f, 4}, {0.34f, 3}, {0.99f, 2}, {1.0f, 2}, {-3.0f, 5}, {7.0f, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(matchTrixHintRadius(c.difficulty, 5, 2), c.radius) << c.difficulty;
}

TEST(MatchTrixPacing, SpawnColumnKeepsToTheFieldAndPrefersTheDeepestWhenNearlyFull)
{
    // The list holds the free cells of each column, and the 7 is the height of the field.
    Random::seed(7);
    // Every column blocked at the top: column 3, or the last of a narrower field.
    EXPECT_EQ(chooseMatchTrixSpawnColumn({0, 0, 0, 0, 0, 0}, 7), 3);
    EXPECT_EQ(chooseMatchTrixSpawnColumn({0, 0, 0}, 7), 2);
    EXPECT_EQ(chooseMatchTrixSpawnColumn({0}, 7), 0);
    // Without columns the answer is 0, not an index of -1.
    EXPECT_EQ(chooseMatchTrixSpawnColumn({}, 7), 0);
    // A column with less than 3 free cells: one of the deepest.
    for (int i = 0; i < 50; ++i) {
        // Columns 0 and 4 have 2 and 1 free cells, below 3, so the choice narrows to the deepest.
        // Columns 1 and 3 tie at 7 and both may come up.
        const int column = chooseMatchTrixSpawnColumn({2, 7, 4, 7, 1, 5}, 7);
        EXPECT_TRUE(column == 1 || column == 3) << column;
    }
    // Room everywhere: any column, each in time.
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        // The lowest count is exactly 3, which is still enough room, so column 5 can be chosen as
        // well.
        const int column = chooseMatchTrixSpawnColumn({7, 7, 6, 5, 7, 3}, 7);
        ASSERT_GE(column, 0);
        ASSERT_LT(column, 6);
        seen.insert(column);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(MatchTrixPacing, UnitRandomStaysBelowOne)
{
    Random::seed(1);
    for (int i = 0; i < 1000; ++i) {
        const float u = matchTrixUnitRandom();
        ASSERT_GE(u, 0.0f);
        // The upper bound is strict: scaled to a list of n entries, a draw of exactly 1 would give
        // the index n, one past the end.
        ASSERT_LT(u, 1.0f);
    }
}

// The least a TargetElement needs from the game: a table of elements it can look names up in. The
// HUD has nothing to return and ends the program if it is asked for.
class Table : public IMTGame {
public:
    HudElements& getHud() override { std::abort(); }
    Elements& getElements() override { return elements; }
    MatchTrix* getGame() override { return nullptr; }
    MatchTrixElement* findElement(const std::string& name) override
    {
        const auto found = elements.find(name);
        // An empty name finds nothing, even if the table had an entry under it. The result points
        // into the table, so the table must outlive whoever keeps it.
        return name.empty() || found == elements.end() ? nullptr : &found->second;
    }
    Elements elements;
};

// Listens from construction on, so it has to exist before the first pick. The destructor signs
// off, or later events would be sent to a dead object.
class Announcements : public EventListener {
public:
    Announcements() { listen(TargetElement::kEvent); }
    ~Announcements() override { unlistenAll(); }
    bool processEvent(Event* event) override
    {
        // Events whose parameter isn't Json are passed over. The text is stored instead of the
        // pointer, so nothing depends on how long the event lives.
        if (const Json* json = event->paramAs<Json>())
            texts.push_back(json->toString(""));
        return false;
    }
    std::vector<std::string> texts;
};

// Two ingredients, then up to two results: Mud and Steam give both Swamp and Fog. The last row has
// an empty ingredient, and its Ghost is in none of the expected sets.
const std::vector<MatchTrixReaction> kReactions = {
    {"Air", "Fire", "Smoke", "", ""},     {"Fire", "Water", "Steam", "", ""}, {"Earth", "Water", "Mud", "", ""},
    {"Mud", "Steam", "Swamp", "Fog", ""}, {"Smoke", "Swamp", "Wine", "", ""}, {"Swamp", "Swamp", "Frog", "", ""},
    {"", "Air", "Ghost", "", ""},
};

TEST(TargetElement, TargetIsFirstReachableInTheSecondPassAndItsSlotShows150)
{
    Announcements heard;
    Table table;
    TargetElement target(&table);
    Random::seed(3);
    std::set<std::string> picked;
    for (int i = 0; i < 60; ++i) {
        // Results of a pass serve as ingredients only from the next pass on. Otherwise Swamp, made
        // by the fourth row, would bring Wine and Frog into the second pass as well.
        target.pick({"Air", "Earth", "Fire", "Water"}, kReactions, false);
        picked.insert(target.getTarget());
    }
    // Smoke, Steam and Mud come in the first pass, Swamp and Fog in the second.
    EXPECT_EQ(picked, (std::set<std::string>{"Fog", "Swamp"}));
    // One event for each pick, already received when pick returns.
    ASSERT_EQ(heard.texts.size(), 60u);
    const Json last(heard.texts.back());
    EXPECT_EQ(last.get("element").get("name").toString(""), target.getTarget());
    EXPECT_EQ(last.get("element").get("frame").toString(""), "transparency");
    EXPECT_TRUE(last.get("element").get("size").get("slotSize").isTrue());
    EXPECT_EQ(last.get("text").get("id").toString(""), "score");
    EXPECT_EQ(last.get("text").get("msg").toString(""), "150");
}

TEST(TargetElement, NothingNewLeavesNoTargetAndSendsNothing)
{
    Announcements heard;
    TargetElement target;
    // Frog is no ingredient in any row, so no pass finds anything. Without a target, no event may
    // go out either.
    target.pick({"Frog"}, kReactions, false);
    EXPECT_EQ(target.getTarget(), "");
    // All is known: nothing first reachable in the last pass.
    target.pick({"Air", "Earth", "Fire", "Water", "Smoke", "Steam", "Mud", "Swamp", "Fog", "Wine", "Frog"}, kReactions,
                false);
    EXPECT_EQ(target.getTarget(), "");
    EXPECT_TRUE(heard.texts.empty());
}

TEST(TargetElement, KidsSafeKeepsToReactionsWhoseResultsTheTableHolds)
{
    Table table;
    // Wine is left out on purpose; it is the one result that sets the two halves of this test
    // apart.
    for (const char* name : {"Smoke", "Steam", "Mud", "Swamp", "Fog", "Frog"})
        table.elements[name] = MatchTrixElement{};
    TargetElement target(&table);
    Random::seed(5);
    std::set<std::string> picked;
    for (int i = 0; i < 40; ++i) {
        // Seven elements are known, so the first pass gives Swamp and Fog. The second gives Wine
        // from Smoke and Swamp, and Frog from two Swamps. With the last argument true, the Wine
        // reaction drops out because the table doesn't hold its result.
        target.pick({"Air", "Earth", "Fire", "Water", "Smoke", "Steam", "Mud"}, kReactions, true);
        picked.insert(target.getTarget());
    }
    // Wine (not in the kids' table) is never the target; without kids-safe it may be.
    EXPECT_EQ(picked, (std::set<std::string>{"Frog"}));
    // Emptied so that Frog has to be picked again and isn't left over from the first round.
    picked.clear();
    for (int i = 0; i < 40; ++i) {
        target.pick({"Air", "Earth", "Fire", "Water", "Smoke", "Steam", "Mud"}, kReactions, false);
        picked.insert(target.getTarget());
    }
    EXPECT_EQ(picked, (std::set<std::string>{"Frog", "Wine"}));
}

} // namespace
