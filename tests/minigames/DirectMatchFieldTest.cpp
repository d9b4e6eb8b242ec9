/*
 * Checks how the field is filled, dropped and searched for reacting neighbours. Opened elements
 * form the pool from which refills are drawn by weight; new tiles wait in the falling grid with
 * staggered delays and move to the settled grid once they land. Pair searches and the reshuffle
 * look at the settled grid, so those tests fill it directly through the fixture. Tests that need
 * movement either run the engine's frames or update a single tile, which leaves the grids as they
 * are.
 */
#include "DirectMatchFixture.h"
#include "minigames/directmatch/FallEffector.h"

#include <algorithm>
#include <set>

namespace {

using namespace directmatchtest;

TEST_F(DirectMatchTest, NewGameOpensTheBasicsAndTheirPairResultsOnly)
{
    engine->newGame();
    // The order is part of the check. After the basics come their pairs in the basics' own order,
    // Fire with Fire, Water, Earth and Air, then Water with Earth and Air, then Earth with Air,
    // whatever the order of the reaction table.
    const std::vector<std::string> expected = {"Fire", "Water",  "Earth", "Air",  "Sun", "Steam",
                                               "Lava", "Energy", "Mud",   "Rain", "Dust"};
    EXPECT_EQ(engine->opened(), expected);
    // Cloud (Air + Steam) is a result of a result; Ghost's reaction is not visible.
    EXPECT_FALSE(engine->elements().at("Cloud").opened);
    EXPECT_TRUE(engine->elements().at("Sun").opened);
    EXPECT_EQ(engine->getScore(), 0);
    EXPECT_EQ(engine->getLevelIndex(), 0);
}

TEST_F(DirectMatchTest, RefillWeightsCountThreeForOpenedAndTenForNewResults)
{
    struct Case {
        std::vector<std::string> pool;
        std::map<std::string, int> weights;
    } const cases[] = {
        // Fire reacts with Water (Steam, new) and with itself (Sun, new): 10 + 10.
        {{"Fire", "Water"}, {{"Fire", 20}, {"Water", 10}}},
        // Steam in the pool: Fire-Water gives 3 now.
        {{"Fire", "Water", "Steam"}, {{"Fire", 13}, {"Water", 3}, {"Steam", 0}}},
        // Nothing reacts: every weight 0.
        {{"Cloud", "Stone"}, {{"Cloud", 0}, {"Stone", 0}}},
    };
    for (const Case& c : cases) {
        // A pool of exactly the case's names.
        LayoutMatchDirect fresh;
        fresh.setTables(testElements(), testReactions());
        fresh.updateOpenedElements(c.pool);
        // An entry's weight is summed over its partners in the pool. With Steam present, Fire has
        // 3 for Water plus 10 for itself, 13 in all, while Steam stays at 0 because Air, its one
        // partner, is absent.
        for (const auto& entry : fresh.refillPool()) {
            EXPECT_EQ(entry.weight, c.weights.at(entry.name)) << entry.name;
            EXPECT_EQ(entry.noPartner, entry.weight == 0) << entry.name;
        }
    }
}

TEST_F(DirectMatchTest, AllZeroWeightsRefillWithFire)
{
    engine->updateOpenedElements({"Cloud", "Stone"});
    EXPECT_EQ(engine->pickRefillElement(), "");
    // An empty pick makes the refill fall back to Fire, although Fire is not among the opened
    // names here.
    engine->refillField();
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 7; ++y)
            ASSERT_EQ(engine->fallingGrid().at(x, y).tile->getName(), "Fire");
}

TEST_F(DirectMatchTest, PicksFollowTheWeights)
{
    engine->updateOpenedElements({"Fire", "Water", "Steam"}); // 13, 3, 0
    std::map<std::string, int> picks;
    for (int i = 0; i < 1600; ++i)
        ++picks[engine->pickRefillElement()];
    EXPECT_EQ(picks.count("Steam"), 0u);
    // With weights 13 and 3, about 1300 of 1600 picks are Fire and 300 Water. Asking only for more
    // than three times as many leaves room for chance.
    EXPECT_GT(picks["Fire"], picks["Water"] * 3);
}

TEST_F(DirectMatchTest, NewTilesFallColumnByColumnFromTheBottomUp)
{
    engine->updateOpenedElements({"Fire"});
    engine->refillField();
    // The delay is x * 0.25 + (6 - y) * 0.0625 s, so (5, 0) gives 1.25 + 0.375 = 1.625. Column 1
    // begins at 0.25 s, before the top tile of column 0 starts at 0.375 s.
    struct Case {
        int x, y;
        float delay;
    } const cases[] = {
        {0, 6, 0.0f}, {0, 5, 0.0625f}, {0, 0, 0.375f}, {1, 6, 0.25f}, {1, 5, 0.3125f}, {5, 6, 1.25f}, {5, 0, 1.625f},
    };
    for (const Case& c : cases) {
        const RenderedMatch2Element* tile = engine->fallingGrid().at(c.x, c.y).tile;
        ASSERT_NE(tile, nullptr);
        ASSERT_NE(tile->getFallEffector(), nullptr);
        EXPECT_FLOAT_EQ(tile->getFallEffector()->getStartTime(), c.delay) << c.x << "," << c.y;
    }
    // The bottom tile starts half a cell above the top edge; each above one cell higher.
    EXPECT_FLOAT_EQ(engine->fallingGrid().at(0, 6).tile->getPosition().y, -26.0f);
    EXPECT_FLOAT_EQ(engine->fallingGrid().at(0, 5).tile->getPosition().y, -78.0f);
    EXPECT_FLOAT_EQ(engine->fallingGrid().at(0, 6).tile->getPosition().x, 30.0f);
}

TEST_F(DirectMatchTest, TheRefilledFieldLandsAndSettles)
{
    engine->newGame();
    engine->settleAndRefill();
    EXPECT_TRUE(engine->isAnythingFalling());
    // The last tile starts at 1.625 s, so five seconds cover its wait and its fall.
    run(5.0f);
    EXPECT_FALSE(engine->isAnythingFalling());
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 7; ++y) {
            const RenderedMatch2Element* tile = engine->settledGrid().at(x, y).tile;
            ASSERT_NE(tile, nullptr);
            EXPECT_FLOAT_EQ(tile->getPosition().y, engine->geometry().cellCentre(CellPos{x, y}).y);
        }
    }
}

TEST_F(DirectMatchTest, ARetargetedFallGoesOnWithoutANewDelay)
{
    engine->updateOpenedElements({"Fire"});
    put(0, 6, "Fire");
    put(0, 3, "Fire");
    engine->settleTiles(); // the tile at row 3 falls to row 5
    RenderedMatch2Element* tile = engine->fallingGrid().at(0, 5).tile;
    ASSERT_NE(tile, nullptr);
    vo_directmatch::FallEffector* fall = tile->getFallEffector();
    ASSERT_NE(fall, nullptr);
    tile->update(0.1f);
    // The tile below goes: the fall is retargeted, not restarted.
    delete engine->takeSettled(CellPos{0, 6});
    engine->scheduleColumnFall(0);
    EXPECT_EQ(engine->fallingGrid().at(0, 6).tile, tile);
    // The same effector object must survive: a new one would bring back a start delay and lose the
    // progress of the first 0.1 s.
    EXPECT_EQ(tile->getFallEffector(), fall);
    EXPECT_EQ(fall->getTargetCell(), (CellPos{0, 6}));
    for (int i = 0; i < 120 && !tile->effectorsFinished(); ++i)
        tile->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(tile->getPosition().y, engine->geometry().cellCentre(CellPos{0, 6}).y);
}

TEST_F(DirectMatchTest, KidsSafeHidesPairsWithAnAdultResult)
{
    fill({"DW"});
    for (const bool safe : {false, true}) {
        setKidsSafe(safe);
        EXPECT_EQ(engine->possiblePairs().size(), safe ? 0u : 2u) << safe;
        // The table lists this reaction as Dust with Water, so asking for Water with Dust also
        // shows that the order of the two names does not matter.
        EXPECT_EQ(engine->findReaction("Water", "Dust") == nullptr, safe);
    }
}

TEST_F(DirectMatchTest, PairsAreListedFromBothSides)
{
    // Each cell lists its right neighbour before its left one, which fixes the order below. Fire
    // and Air react too, but they are not adjacent and give no pair.
    fill({"FWA", "..."});
    const std::vector<LayoutMatchDirect::CellPair> pairs = engine->possiblePairs();
    const std::vector<LayoutMatchDirect::CellPair> expected = {{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 0, 0}, {2, 0, 1, 0}};
    EXPECT_EQ(pairs, expected);
}

TEST_F(DirectMatchTest, NoPairsQueueOneReshuffleThatTakesTheField)
{
    // Steam reacts only with Air in the test table, so a block of Steam has no pair at all.
    fill({"SS", "SS"});
    engine->checkForPairs();
    EXPECT_EQ(engine->shuffleQueue().size(), 1u);
    EXPECT_EQ(engine->settledGrid().at(0, 0).tile, nullptr); // taken by the clearing
}

} // namespace
