/*
 * Checks that a ManualClock sets the time behind the static Clock calls for as long as it lives,
 * and that Random repeats its sequence for a seed and keeps to its bounds.
 */
#include "core/time/Clock.h"
#include "core/time/Random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Clock, ManualClockControlsTimeUntilDestroyed)
{
    {
        ManualClock clock(1000);
        EXPECT_EQ(Clock::nowMillis(), 1000);
        clock.advance(2500);
        EXPECT_EQ(Clock::nowMillis(), 3500);
        // Whole seconds, cut down: 3500 ms gives 3.
        EXPECT_EQ(Clock::nowSeconds(), 3);
        clock.set(42);
        EXPECT_EQ(Clock::nowMillis(), 42);
    }
    // Back on the system clock: some time after 2020.
    EXPECT_GT(Clock::nowSeconds(), 1'577'836'800);
}

TEST(Random, SameSeedGivesSameSequence)
{
    Random::seed(7);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i)
        first.push_back(Random::next());
    Random::seed(7);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Random::next(), first[i]);
        EXPECT_LE(first[i], Random::kMax);
    }
}

TEST(Random, BelowStaysInRange)
{
    Random::seed(1);
    // A bound of 0 is allowed and gives 0, like a bound of 1.
    EXPECT_EQ(Random::below(0), 0u);
    EXPECT_EQ(Random::below(1), 0u);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 500; ++i) {
        auto v = Random::below(5);
        ASSERT_LT(v, 5u);
        ++seen[v];
    }
    for (int count : seen)
        EXPECT_GT(count, 0);
}
