/*
 * Draws numbers from one Mersenne Twister shared by the process, with a mutex around each draw and
 * reseed.
 */
#include "core/time/Random.h"

#include <mutex>
#include <random>

namespace {

struct State {
    std::mutex mutex;
    std::mt19937 engine{5489u};
};

State& state()
{
    static State s;
    return s;
}

} // namespace

std::uint32_t Random::next()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The engine yields 32 bits; the mask drops the top one, so 0x80000001 becomes 1.
    return static_cast<std::uint32_t>(s.engine()) & kMax;
}

std::uint32_t Random::below(std::uint32_t bound)
{
    if (bound == 0)
        return 0;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The distribution's upper end is inclusive, hence bound - 1; a bound of 0 would wrap there,
    // so it returns earlier.
    std::uniform_int_distribution<std::uint32_t> dist(0, bound - 1);
    return dist(s.engine);
}

void Random::seed(std::uint32_t seedValue)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.engine.seed(seedValue);
}
