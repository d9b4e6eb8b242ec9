#pragma once

#include "core/time/ZTime.h"

#include <cstdint>

// The colour flash of a counter: started, it goes from the flash colour to the base colour
// and back in equal steps (three steps of 0.5 s by default: red, own colour, red, own
// colour) and then gives the base colour again. The owner advances it with the frame time.
class FlashTimer {
public:
    static constexpr std::uint32_t kFlashColour = 0xFFFF0000u;
    static constexpr std::int32_t kSteps = 3;
    static constexpr double kDurationSeconds = 1.5;

    // Starts over from the first step (also while a flash runs).
    void start();
    void advance(const ZTime& dt) { m_elapsed += dt; }
    // The colour of the moment over the base colour; the base colour while inactive.
    std::uint32_t update(std::uint32_t baseColour);
    bool isActive() const { return m_active; }

private:
    ZTime m_elapsed;
    bool m_active = false;
    std::uint32_t m_flashColour = kFlashColour;
    std::int32_t m_steps = kSteps;
    ZTime m_duration = ZTime::fromSeconds(kDurationSeconds);
    std::int32_t m_stepsDone = 0;
};
