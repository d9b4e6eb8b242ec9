#include "linux/AnswerHold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

using host::AnswerHold;

// A request that is out for the given number of looks at each frame, 0 for none.
struct HoldCase {
    const char* name;
    int timeoutFrames;
    std::vector<int> outFor;
    std::vector<int> expectedHeld;
};

const HoldCase kHoldCases[] = {
    {"nothing out: no wait", 10, {0, 0}, {0, 0}},
    {"an answer within a frame period holds one", 10, {1, 5}, {1, 1}},
    {"a slow answer holds the frame periods it took", 10, {66}, {2}},
    {"past the time-out the frame goes on", 2, {1000}, {2}},
    {"after a time-out the same request holds no frame", 2, {1000, 1000, 1000}, {2, 0, 0}},
    {"once none is out, a new request is waited for again", 2, {1000, 0, 3}, {2, 0, 1}},
};

TEST(AnswerHold, FramesWaitForAnswersUpToTheTimeOutCountedInFrames)
{
    for (const HoldCase& c : kHoldCases) {
        SCOPED_TRACE(c.name);
        int left = 0;
        std::chrono::microseconds slept{0};
        AnswerHold hold(c.timeoutFrames, [&](std::chrono::microseconds time) {
            slept += time;
            if (left > 0)
                --left;
        });
        std::vector<int> held;
        for (std::size_t frame = 0; frame < c.outFor.size(); ++frame) {
            left = c.outFor[frame];
            held.push_back(hold.hold([&] { return left > 0; }, static_cast<int>(frame)));
        }
        EXPECT_EQ(held, c.expectedHeld);
        // The waits are frame periods of real time: never more than the time-out's worth a frame.
        EXPECT_LE(slept.count(), static_cast<long>(c.outFor.size()) * c.timeoutFrames * 1000000 / 60 + 1000);
    }
}

} // namespace
