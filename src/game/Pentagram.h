#pragma once

#include "core/time/TimerListener.h"

#include <cstdint>
#include <string>

class SchedulerTime;

// The light energy that reactions cost, shown as a pentagram. It keeps no power of its
// own: power, maximum, type, steps and the reload reference time live in the
// configuration store, so they survive restarts. A 5-second timer refills it; every
// change sends "pentagram_power_changed". With the light economy off the power reads as
// the maximum, the type as 3 (unlimited), and nothing is stored or refilled.
// Main thread only.
class Pentagram : public TimerListener {
public:
    static constexpr float kTimerIntervalSeconds = 5.0f;
    static constexpr std::uint32_t kUnlimitedType = 3;

    Pentagram() = default;
    ~Pentagram() override = default;

    // Registers the refill timer (for ever, every 5 seconds); a second call has no effect.
    void start(SchedulerTime* scheduler);

    std::uint64_t getPower() const;
    std::uint64_t getMaxPower() const;
    // 1 regular, 3 unlimited, other values advanced.
    std::uint32_t getType() const;
    // The reload step of the type, also the cost of a result element not opened yet.
    std::uint64_t getStep() const;
    // Seconds since 1970 of the running reload; 0 when none runs.
    std::uint64_t getLastReloadTime() const;

    // Stores min(value, maximum); starts or clears the reload reference time.
    void setPower(std::uint64_t value);
    // One timer step: adds the points earned since the reload reference time. A stored power
    // below the maximum without a reference time starts counting from now; a store without
    // a power of its own (a new player) fills.
    void reload();
    // Seconds per power point; computed, cached and returned.
    std::uint64_t getReloadTime();
    // Seconds until the power reaches the next multiple of the step; above 0 while the power
    // is below the maximum and a reload period exists (a missing reload time counts from now).
    // A point earned by now is credited first, so the countdown never ends without its charge.
    std::int64_t getSecondsToNextReload();
    // Whole percent of the maximum; 0 when the maximum is 0.
    int getPowerPercent() const;

    void onTimer(const ZTime& elapsed) override;

private:
    // The integer members of "divine_glow_config"; the built-in values where one is missing.
    struct GlowConfig {
        std::int64_t reloadTime = 86000;
        std::int64_t speedStart = 150;
        std::int64_t speedEnd = 40;
        std::int64_t timeAfterUpdatable = 0; // 0: the built-in 3600
    };

    const GlowConfig& readGlowConfig();
    // Runs the reload step when a point is due by now (or no reload time runs below the
    // maximum), between the timer's steps.
    void creditDuePoints();

    // The reload period of the last computation; -1 before the first.
    std::int64_t m_reloadPeriod = -1;
    // The power that period was computed for.
    std::int64_t m_reloadPeriodPower = -1;
    bool m_glowRead = false;
    std::string m_glowText;
    GlowConfig m_glow;
};
