/*
 * Checks how the planet target search picks an element for a mission. The first test runs the
 * engine's steps by hand, rebuild and then computeDepths, and reads the records; the others mostly
 * go through findTarget and judge the name it returns. The pick depends on the shared random
 * generator, so tests with several candidates reseed it before each call to stay repeatable.
 */
#include "PlanetFixture.h"

#include "core/time/Random.h"
#include "planet/PlanetTargetSearchEngine.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using planettest::PlanetTest;

TEST_F(PlanetTest, DepthsCountLevelsOfReactionsFromTheOpenedElements)
{
    GameFlow& gameFlow = loadTargetWorld();
    PlanetTargetSearchEngine engine;
    engine.rebuild(gameFlow.getCurrentGame());
    engine.computeDepths();
    std::map<std::string, int> depths;
    for (const auto& [name, record] : engine.getRecords()) {
        // An element out of reach still has a record, so it is skipped here; D's absence from the
        // map shows that the search stopped at level 3.
        if (record->reached)
            depths[name] = record->depth;
    }
    // E needs B, itself a result of level 2: level 3. D would be level 4, past the window.
    const std::map<std::string, int> expected = {{"Air", 0}, {"Earth", 0}, {"Fire", 0}, {"Water", 0}, {"A", 1},
                                                 {"B", 2},   {"G", 2},     {"C", 3},    {"E", 3}};
    EXPECT_EQ(depths, expected);
    // G is at level 2 but has no planet element, which keeps it out of the targets expected in the
    // next test.
    EXPECT_EQ(engine.getRecords().at("G")->planetElement, nullptr);
    EXPECT_NE(engine.getRecords().at("B")->planetElement, nullptr);
}

TEST_F(PlanetTest, TargetsLieTwoOrThreeLevelsAwayAndHaveALayer)
{
    loadTargetWorld();
    PlanetTargetSearchEngine engine;
    std::set<std::string> seen;
    // Sixty seeds give each candidate a chance to come up; the set comparison fails on a missing
    // name as well as on an extra one.
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        Random::seed(seed);
        seen.insert(engine.findTarget({}));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"B", "C", "E"}));
    EXPECT_TRUE(engine.getRecords().empty());
}

// An empty string in possible stands for a search that finds no target.
struct AvoidCase {
    std::vector<std::string> avoid;
    std::set<std::string> possible;
};

TEST_F(PlanetTest, TargetsOfExistingMissionsAreAvoided)
{
    loadTargetWorld();
    const std::vector<AvoidCase> cases = {
        {{"B", "C"}, {"E"}},
        {{"B", "C", "E"}, {""}},
        {{"b", "C", "E"}, {"B"}}, // names compare exactly
    };
    PlanetTargetSearchEngine engine;
    for (const AvoidCase& c : cases) {
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            Random::seed(seed);
            EXPECT_EQ(c.possible.count(engine.findTarget(c.avoid)), 1u) << c.avoid.size();
        }
    }
}

TEST_F(PlanetTest, DepthWindowComesFromTheConfiguration)
{
    loadTargetWorld();
    config().setString("planet_min_depth", "1");
    config().setString("planet_max_depth", "1");
    PlanetTargetSearchEngine engine;
    EXPECT_EQ(engine.getMinDepth(), 1);
    // With the window narrowed to level 1, A is the sole candidate, so no seed is needed.
    EXPECT_EQ(engine.findTarget({}), "A");
}

TEST_F(PlanetTest, OpenedElementsAreNeverTargets)
{
    loadTargetWorld();
    game("main_game_1").openElement("B", 0, false);
    game("main_game_1").openElement("C", 0, false);
    game("main_game_1").openElement("E", 0, false);
    PlanetTargetSearchEngine engine;
    // From B: D is one level away (C is opened), so nothing lies two or three levels out.
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        Random::seed(seed);
        EXPECT_EQ(engine.findTarget({}), "");
    }
}

TEST_F(PlanetTest, NoCurrentGameMakesTheMainGameCurrent)
{
    writePlanet({"a", "b"});
    GameFlow& gameFlow = loadWorld({{"main_game_1", R"(unlocked="1")"}});
    planetServices.flow = &gameFlow;
    // Without this precondition the last check could pass even if findTarget did nothing.
    ASSERT_EQ(gameFlow.getCurrentGame(), nullptr);
    PlanetTargetSearchEngine engine;
    (void)engine.findTarget({});
    EXPECT_NE(gameFlow.getCurrentGame(), nullptr);
}

} // namespace
