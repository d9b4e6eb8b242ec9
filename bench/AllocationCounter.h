#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace bench {

// Counts the heap allocations (operator new) of the calling thread while it lives; the
// program links AllocationCounter.cpp, which replaces the global operator new. Other threads
// (the rasteriser's, the loaders') are not counted.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::uint64_t count() const;

private:
    std::uint64_t m_start;
};

// Runs frame() each iteration and reports the allocations per frame as the counter
// "allocs/frame" (goal: 0 in a steady frame).
template <class Frame> void countFrameAllocations(benchmark::State& state, Frame&& frame)
{
    // One frame first: what a frame allocates once and keeps is not a steady frame's.
    frame();
    AllocationCount count;
    for (auto _ : state)
        frame();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(count.count()) / static_cast<double>(state.iterations()));
}

} // namespace bench
