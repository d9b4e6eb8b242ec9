/*
 * Table-driven check of how long the pacer asks to sleep after each frame, fed with made-up times
 * so that no real clock or display is needed.
 */
#include "linux/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Times are in microseconds: now counts from the case's start, while swap is a duration.
struct FrameEnd {
    std::int64_t now;
    std::int64_t swap;
    std::int64_t expectedDelay;
    bool busy = false; // start-up work queued for the next frames
};

// Frames run in order through one pacer, so each expected delay depends on the frames before it.
struct PacerCase {
    const char* name;
    int rate;
    std::vector<FrameEnd> frames;
};

} // namespace

TEST(FramePacer, SleepsToTheDisplaysRateUnlessTheSwapWaited)
{
    // At 60 Hz the period is 1000000 / 60 = 16666: a frame ending at 36666 misses its due time
    // 33332 by 3334, under a period, so the next stays due at 49998 and one ending at 46666 sleeps
    // 3332.
    const PacerCase cases[] = {
        {"unknown rate is 60 Hz, quick frames sleep to the schedule",
         0,
         {{0, 0, 16666}, {16666 + 2000, 100, 14666}, {33332 + 16000, 0, 666}}},
        {"a 120 Hz display", 120, {{0, 0, 8333}, {8333 + 1000, 0, 7333}}},
        {"a frame late by less than a period keeps the schedule",
         60,
         {{0, 0, 16666}, {16666 + 20000, 0, 0}, {16666 + 20000 + 10000, 0, 3332}}},
        {"a stall starts the schedule again from its end",
         60,
         {{0, 0, 16666}, {16666 + 50000, 0, 0}, {16666 + 50000 + 1000, 0, 15666}}},
        {"a swap that waited for the display is not slept on",
         60,
         {{0, 0, 16666}, {16666 + 16666, 15000, 0}, {16666 + 16666 + 1000, 0, 15666}}},
        {"frames with start-up work queued are not slept on, and the schedule restarts after them",
         60,
         {{0, 0, 16666}, {16666 + 1000, 0, 0, true}, {16666 + 3000, 0, 0, true}, {16666 + 5000, 0, 14666}}},
        {"a busy first frame", 60, {{0, 0, 0, true}, {1000, 0, 15666}}},
    };
    for (const PacerCase& c : cases) {
        // A fresh pacer keeps one case's schedule out of the next.
        host::FramePacer pacer(c.rate);
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(pacer.delayAfterFrame(c.frames[i].now, c.frames[i].swap, c.frames[i].busy),
                      c.frames[i].expectedDelay)
                << c.name << ", frame " << i;
    }
}
