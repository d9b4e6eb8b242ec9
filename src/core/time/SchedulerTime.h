#pragma once

#include "core/time/ZTime.h"

#include <cstdint>
#include <map>

class TimerListener;

// Timers by interval and repeat count, driven once per frame. Each entry fires at
// most once per update and keeps the time left over after a firing.
class SchedulerTime {
public:
    struct TimerData {
        ZTime elapsed;
        ZTime interval;
        std::int32_t repeats = -1;         // -1: for ever; 0 or 1: once; N: N times
        TimerListener* listener = nullptr; // null marks an entry to drop
    };

    SchedulerTime() = default;
    SchedulerTime(const SchedulerTime&) = delete;
    SchedulerTime& operator=(const SchedulerTime&) = delete;
    virtual ~SchedulerTime();

    // Registers a timer; a listener that already has one keeps it unchanged.
    // A negative count repeats for ever.
    void add(TimerListener* listener, int repeats, float intervalSeconds);
    // Safe from inside any onTimer callback, for any listener.
    void remove(TimerListener* listener);
    bool contains(const TimerListener* listener) const;
    void update(const ZTime& dt);

private:
    // Ordered by pointer value: the visiting order of update().
    std::map<TimerListener*, TimerData> m_entries;
    // While update() walks the map, remove() only clears entries.
    int m_updating = 0;
};
