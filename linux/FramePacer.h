#pragma once

#include <cstdint>

namespace host {

// Keeps a window's frames to the display's rate when the swap does not wait for it (no
// working vsync, as on Xvfb): after each frame it says how long to sleep until the next one
// is due. A frame that ran late starts the schedule over, so a slow stretch is not followed by
// a burst of catch-up frames. Times in microseconds of a steady clock.
class FramePacer {
public:
    static constexpr int kDefaultRate = 60;

    // refreshRate: the display's frames per second; 0 or less when unknown (60 then).
    explicit FramePacer(int refreshRate);

    // The microseconds to sleep now, at the end of a frame whose swap took swapMicros; 0 when
    // the next frame is due, when the swap waited for the display itself (working vsync), or
    // when the game has start-up work queued for the next frames (busy): that work is not held
    // back to the display's rate, and the schedule starts again from the busy frame's end.
    std::int64_t delayAfterFrame(std::int64_t nowMicros, std::int64_t swapMicros, bool busy = false);
    std::int64_t periodMicros() const { return m_period; }

private:
    std::int64_t m_period;
    std::int64_t m_due = -1;
};

} // namespace host
