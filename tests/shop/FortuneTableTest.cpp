/*
 * Checks the rules of the fortune wheel without a screen: reading the prize table, filling the
 * eight slots, drawing a winner, storing win counters, writing the action text and timing the
 * factor spin. Random numbers are passed in as arguments or as a callable, so the results are
 * fixed. The counters link the steps: a slot's chance is its choose weight less the wins already
 * counted. Each test builds its own tables and config, so none depends on another.
 */
#include "shop/fortune/FortuneTable.h"
#include "core/config/Config.h"
#include "shop/fortune/FactorSpin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

// Taken from the config's own defaults and not from a copy, so that a change to the default table
// shows up in these checks.
std::string defaultTable()
{
    Config config;
    config.setDefaults();
    return config.getString("fortune_wheel_slots");
}

TEST(FortuneTable, TheDefaultTableHasEightPrizesOnTheWheelWeighingTenThousand)
{
    const FortuneTable table = FortuneTable::parse(defaultTable());
    ASSERT_EQ(table.prizes.size(), 13u);
    int onWheel = 0;
    std::int64_t weight = 0;
    for (const WheelSlot& prize : table.prizes) {
        // Eight prizes have an appear weight and so fill the eight slots; the other five of the
        // thirteen stay off the wheel and do not count towards the sum.
        if (prize.appearProb != 0) {
            ++onWheel;
            weight += prize.chooseProb;
        }
    }
    EXPECT_EQ(onWheel, 8);
    EXPECT_EQ(weight, 10000);
    // A key is the name, an underscore and the quantity. The name _JACKPOT_ already ends in an
    // underscore, which is why its key has two before the 0.
    EXPECT_EQ(table.prizes[0].key(), "mana_30");
    EXPECT_EQ(table.prizes[6].key(), "disable_repetitions_0");
    EXPECT_EQ(table.prizes[10].key(), "_JACKPOT__0");
    EXPECT_EQ(table.prizes[10].appearProb, FortuneTable::kJackpotAppearProb);
    EXPECT_EQ(table.jackpot, (std::array<std::int32_t, 3>{120, 800, 4800}));
    EXPECT_EQ(table.chestPack, "action_pack3");
}

// One table text with the values expected of its first prize, and the jackpot shares and chest
// pack expected of the table as a whole.
struct MemberCase {
    const char* table;
    std::uint32_t quantity;
    std::int32_t appear;
    std::int32_t choose;
    std::array<std::int32_t, 3> jackpot;
    const char* chest;
};

TEST(FortuneTable, MembersReadWithTheirFallbacks)
{
    // A missing member and one of the wrong type differ: without a quantity it is 0, but "x" gives
    // 1, and the jackpot's shares go to 10, 100 and 1000 in the same way. In the fourth case the
    // later _CHEST_ entry sets mana1 to 7 over the jackpot's 5, and a pack that is an object
    // becomes free_bonus_smallest, while the number 12 is read as text.
    const MemberCase cases[] = {
        {R"({"hint1":{}})", 0, 0, 0, {0, 0, 0}, ""},
        {R"({"hint1":{"quantity":"x","appear_prob":"x","choose_prob":[1]}})", 1, 10, 10, {0, 0, 0}, ""},
        {R"({"_JACKPOT_":{"appear_prob":"x","mana1":"a","mana2":{},"mana3":null}})",
         0,
         FortuneTable::kJackpotAppearProb,
         0,
         {10, 100, 1000},
         ""},
        {R"({"_JACKPOT_":{"mana1":5},"_CHEST_":{"mana1":7,"bonus_pack":{}}})",
         0,
         0,
         0,
         {7, 0, 0},
         "free_bonus_smallest"},
        {R"({"_CHEST_":{"bonus_pack":12}})", 0, 0, 0, {0, 0, 0}, "12"},
        // A server's negative quantity was taken as some four billion units.
        {R"({"mana":{"quantity":-5,"appear_prob":1}})", 0, 1, 0, {0, 0, 0}, ""},
    };
    for (const MemberCase& c : cases) {
        const FortuneTable table = FortuneTable::parse(c.table);
        ASSERT_FALSE(table.prizes.empty()) << c.table;
        EXPECT_EQ(table.prizes[0].quantity, c.quantity) << c.table;
        EXPECT_EQ(table.prizes[0].appearProb, c.appear) << c.table;
        EXPECT_EQ(table.prizes[0].chooseProb, c.choose) << c.table;
        EXPECT_EQ(table.jackpot, c.jackpot) << c.table;
        EXPECT_EQ(table.chestPack, c.chest) << c.table;
    }
    // Text that is not JSON, and JSON whose top level is not an object, both give an empty table.
    EXPECT_TRUE(FortuneTable::parse("not json").prizes.empty());
    EXPECT_TRUE(FortuneTable::parse("[1,2]").prizes.empty());
}

// The draw r is a share of the weights' sum, from 0 up to but not including 1. An expected -1
// means that no weight is left to pick from.
struct PickCase {
    std::vector<std::int32_t> weights;
    double r;
    int expected;
};

// A server table may send negative weights or weights whose sum passes 32 bits: a negative
// weight made the sum small or negative (no prize, or a prize past its share), and the sum
// of two large weights wrapped to a negative number that picked nothing.
TEST(FortuneTable, WeightedPicksCountNegativeWeightsAsZeroAndSumIn64Bits)
{
    // The bound between two shares belongs to the later one: with weights 1 and 3, 0.25 of 4 is 1,
    // which uses up the first weight and picks index 1. With 3, -100 and 1 the sum is 4, so 0.8
    // gives 3.2 and lands on index 2.
    const PickCase cases[] = {
        {{}, 0.5, -1},
        {{0, 0}, 0.5, -1},
        {{1, 3}, 0.0, 0},
        {{1, 3}, 0.25, 1},
        {{1, 3}, 0.999, 1},
        {{-5, 3}, 0.0, 1},
        {{-5, 3}, 0.9, 1},
        {{3, -100, 1}, 0.8, 2},
        {{-1, -1}, 0.5, -1},
        {{INT_MAX, INT_MAX}, 0.75, 1},
        {{INT_MAX, INT_MAX}, 0.25, 0},
    };
    for (const PickCase& c : cases)
        EXPECT_EQ(pickWeightedIndex(c.weights, c.r), c.expected) << c.r;
}

TEST(FortuneTable, ZeroWeightsFillTheWheelInTableOrder)
{
    std::vector<WheelSlot> candidates;
    // The values are name, quantity, appear weight, choose weight and counter. The even ones get
    // no appear weight, so with p9 there are five weighted candidates and five without weight.
    for (int i = 0; i < 9; ++i)
        candidates.push_back({"p" + std::to_string(i), 1, i % 2 == 0 ? 0 : 10, 10, 0});
    candidates.push_back({"p9", 1, 10, 10, 0});
    std::vector<double> draws{0.1, 0.9, 0.5, 0.3, 0.7, 0.2, 0.2, 0.2};
    std::size_t next = 0;
    // The draws are used in turn and start over at the end, so the callable can be asked any
    // number of times.
    std::vector<WheelSlot> slots = chooseWheelSlots(candidates, [&] { return draws[next++ % draws.size()]; });
    ASSERT_EQ(slots.size(), 8u);
    std::vector<std::string> first, rest;
    // The five weighted prizes come first, in an order that depends on the draws, so they are
    // sorted before comparing. The three slots that remain must follow the table order as it
    // stands.
    for (std::size_t i = 0; i < slots.size(); ++i)
        (i < 5 ? first : rest).push_back(slots[i].name);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"p1", "p3", "p5", "p7", "p9"}));
    EXPECT_EQ(rest, (std::vector<std::string>{"p0", "p2", "p4"}));
    // Chosen prizes are taken out of the candidates: ten less eight leaves p6 and p8.
    EXPECT_EQ(candidates.size(), 2u);
}

// What is left is 0 for a, 4 for b and 6 - 2 = 4 for c, so 0.49 of 8 falls to b and 0.5 to c. With
// the later counters b has 0 left and c, at 9 wins for a weight of 6, counts as 0 too, so the last
// slot is taken. An empty list gives 0, so a caller must know that there are slots.
TEST(FortuneTable, TheWinnerIsDrawnFromTheWeightsLeftAndTheLastSlotWhenNoneIsLeft)
{
    std::vector<WheelSlot> slots{{"a", 1, 1, 10, 10}, {"b", 1, 1, 4, 0}, {"c", 1, 1, 6, 2}};
    EXPECT_EQ(pickWinningSlot(slots, 0.0), 1);
    EXPECT_EQ(pickWinningSlot(slots, 0.49), 1);
    EXPECT_EQ(pickWinningSlot(slots, 0.5), 2);
    slots[1].counter = 4;
    slots[2].counter = 9;
    EXPECT_EQ(pickWinningSlot(slots, 0.3), 2);
    EXPECT_EQ(pickWinningSlot({}, 0.3), 0);
}

// Only the slots passed in are summed: "other" is not among them and the plain 7 is not a counter
// object, which leaves 4. Storing overwrites mana's old 1, adds the spin's entry and leaves
// "other" as it was.
TEST(FortuneTable, WinCountersLoadAndStoreKeepingOtherMembers)
{
    std::vector<WheelSlot> slots{{"mana", 30, 1, 1, 0}, {"_SPIN_", 0, 1, 1, 0}};
    EXPECT_EQ(loadWinCounters(slots, R"({"mana_30":{"counter":4},"_SPIN__0":7,"other":{"counter":9}})"), 4);
    EXPECT_EQ(slots[0].counter, 4);
    EXPECT_EQ(slots[1].counter, 0);
    slots[1].counter = 2;
    std::int64_t sum = 0;
    const std::string text = storeWinCounters(slots, R"({"other":{"counter":9},"mana_30":{"counter":1}})", sum);
    EXPECT_EQ(sum, 6);
    EXPECT_EQ(text,
              R"({ "other" : { "counter" : 9 }, "mana_30" : { "counter" : 4 }, "_SPIN__0" : { "counter" : 2 } })");
    std::vector<WheelSlot> again{{"mana", 30, 1, 1, 0}, {"_SPIN_", 0, 1, 1, 0}};
    EXPECT_EQ(loadWinCounters(again, text), 6);
    // Old text that cannot be parsed is dropped, and the counters are written into a new object.
    EXPECT_EQ(storeWinCounters(slots, "garbage", sum),
              R"({ "mana_30" : { "counter" : 4 }, "_SPIN__0" : { "counter" : 2 } })");
}

// The blanks are part of the expected text: one on both sides of the colon, and one before the
// comma but none after it.
TEST(FortuneTable, TheActionTextHasItsBlanks)
{
    EXPECT_EQ(fortuneActionText({{"name", "mana"}, {"fortune_amount", "30"}}),
              R"({"name" : "mana" ,"fortune_amount" : "30"})");
    EXPECT_EQ(fortuneActionText({{"name", "_SPIN_"}}), R"({"name" : "_SPIN_"})");
    EXPECT_EQ(fortuneActionText({{"name", "a\"b"}}), R"({"name" : "a\"b"})");
}

// The first two values are put into the config before the call: spins used and the time of the
// last use. usedAfter is the count the config must hold afterwards.
struct FactorCase {
    long used;
    long cooled;
    long now;
    bool available;
    long usedAfter;
};

TEST(FortuneTable, OneFactorSpinPerTwoHours)
{
    // At 7199 seconds the spin is still blocked and at 7200 it is free again. The question itself
    // writes to the config: once the time has passed, the used count is set back to 0.
    const FactorCase cases[] = {
        {0, 0, 1000, true, 0},
        {1, 1000, 1000 + 7199, false, 1},
        {1, 1000, 1000 + 7200, true, 0},
        {3, 1000, 1000 + 9000, true, 0},
    };
    for (const FactorCase& c : cases) {
        Config config;
        config.setLong("T_FACTOR_MAX_IN_COOLDOWN", c.used);
        config.setLong("T_FACTOR_COOLED", c.cooled);
        EXPECT_EQ(isFactorSpinAvailable(config, c.now), c.available) << c.now;
        EXPECT_EQ(config.getLong("T_FACTOR_MAX_IN_COOLDOWN"), c.usedAfter) << c.now;
    }
    Config config;
    markFactorSpinUsed(config, 5000);
    EXPECT_EQ(config.getLong("T_FACTOR_MAX_IN_COOLDOWN"), 1);
    EXPECT_EQ(config.getLong("T_FACTOR_COOLED"), 5000);
    EXPECT_FALSE(isFactorSpinAvailable(config, 5000 + 7199));
    EXPECT_TRUE(isFactorSpinAvailable(config, 5000 + 7200));
}

} // namespace
