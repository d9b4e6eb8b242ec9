#pragma once

#include "core/time/ZTime.h"

#include <vector>

class SchedulerTime;

// Receiver of timer callbacks from a SchedulerTime. A listener remembers the
// schedulers it is registered with and leaves them when destroyed, so a
// destroyed listener is never called.
class TimerListener {
public:
    TimerListener() = default;
    // A copy is a new listener: it is not registered anywhere.
    TimerListener(const TimerListener&) { }
    TimerListener& operator=(const TimerListener&) { return *this; }
    virtual ~TimerListener();

    // Called when the timer fires; elapsed is the time accumulated for this firing
    // (at least the interval).
    virtual void onTimer(const ZTime& elapsed) = 0;

private:
    friend class SchedulerTime;

    void attach(SchedulerTime* scheduler);
    void detach(SchedulerTime* scheduler);

    // Non-owning; almost always a single scheduler.
    std::vector<SchedulerTime*> m_schedulers;
};
