#pragma once

#include <cstdint>

// The one random source of the game: rand()-style draws in [0, 2^31), seedable so
// tests are repeatable. Safe to call from any thread.
class Random {
public:
    static constexpr std::uint32_t kMax = 0x7fffffff;

    // Next value in [0, kMax], like the C library's rand().
    static std::uint32_t next();
    // Uniform integer in [0, bound) for bound > 0; 0 otherwise.
    static std::uint32_t below(std::uint32_t bound);
    static void seed(std::uint32_t seed);
};
