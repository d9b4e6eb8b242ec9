#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The one wall clock of the game. Every part that reads the time goes through it,
// so tests can set and advance time.
class Clock {
public:
    using Source = std::function<std::int64_t()>;

    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t nowMillis();
    // Whole seconds since 1970-01-01 UTC.
    static std::int64_t nowSeconds() { return nowMillis() / 1000; }
    // Milliseconds of a clock that never jumps when the wall clock is set (its zero is
    // arbitrary), for frame times; an installed source stands in for it too.
    static std::int64_t steadyMillis();

    // Replaces the time source; an empty source goes back to the system clock.
    static void setSource(Source source);
    static void useSystemClock() { setSource(nullptr); }
};

// A clock under the test's control: install() makes it the time source until destroyed.
class ManualClock {
public:
    explicit ManualClock(std::int64_t startMillis = 1'700'000'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void set(std::int64_t millis);
    void advance(std::int64_t millis);
    std::int64_t now() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
