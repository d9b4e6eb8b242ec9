/*
 * Serves wall and steady time from one replaceable source, falling back to the system's clocks
 * when none is installed. One mutex guards the source, and ManualClock installs a source that
 * reads its own shared counter.
 */
#include "core/time/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace {

std::mutex& sourceMutex()
{
    static std::mutex m;
    return m;
}

Clock::Source& source()
{
    static Clock::Source s;
    return s;
}

std::int64_t systemMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

std::int64_t Clock::nowMillis()
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    // The source runs with the lock held, so it must not call Clock itself: the mutex is not
    // recursive.
    return source() ? source()() : systemMillis();
}

std::int64_t Clock::steadyMillis()
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    if (source())
        return source()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Clock::setSource(Source s)
{
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(s);
}

struct ManualClock::State {
    // Atomic because set() and advance() write it without taking the clock's mutex.
    std::atomic<std::int64_t> millis;
};

ManualClock::ManualClock(std::int64_t startMillis) : m_state(std::make_shared<State>())
{
    m_state->millis = startMillis;
    // The installed source holds only a weak reference, so it does not keep the state alive and
    // falls back to system time once the state is gone.
    std::weak_ptr<State> weak = m_state;
    Clock::setSource([weak]() -> std::int64_t {
        auto s = weak.lock();
        return s ? s->millis.load() : systemMillis();
    });
}

ManualClock::~ManualClock()
{
    Clock::useSystemClock();
}

void ManualClock::set(std::int64_t millis)
{
    m_state->millis = millis;
}
void ManualClock::advance(std::int64_t millis)
{
    m_state->millis += millis;
}
std::int64_t ManualClock::now() const
{
    return m_state->millis;
}
