#pragma once

#include "linux/HostHeap.h"

#include <GLES/gl.h>
#include <benchmark/benchmark.h>

namespace bench {

// Which share of a frame a benchmark times. A software rasteriser draws the pixels when the
// frame is finished (glFinish); that is the graphics processor's work on a device. The rest,
// the game's update and its draw calls (with the GL driver's work on our thread), is ours.
enum class FrameShare {
    Ours,      // update and draw calls; the finish is left out of the timing
    Rasterise, // only the finish; the update and draw calls are left out
};

// A fixed count for the split benchmarks: when the timed share is small, the benchmark library
// would otherwise run so many iterations that the untimed share takes minutes.
constexpr int kShareIterations = 300;

// Runs frame() then glFinish() each iteration and times the chosen share of the two.
template <class Frame> void timeFrameShare(benchmark::State& state, FrameShare share, Frame&& frame)
{
    for (auto _ : state) {
        if (share == FrameShare::Ours) {
            frame();
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        } else {
            state.PauseTiming();
            frame();
            state.ResumeTiming();
            glFinish();
        }
    }
}

// The main of a frame benchmark program: the game's heap settings first. Without them glibc
// gives the rasteriser's per-frame buffers back and faults them in again every frame, which
// the game does not do (that alone made the portrait frame several times slower).
inline int runWithTheGamesHeap(int argc, char** argv)
{
    host::configureHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
