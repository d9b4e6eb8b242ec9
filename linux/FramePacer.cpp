#include "linux/FramePacer.h"

namespace host {

FramePacer::FramePacer(int refreshRate) : m_period(1'000'000 / (refreshRate > 0 ? refreshRate : kDefaultRate))
{
}

std::int64_t FramePacer::delayAfterFrame(std::int64_t nowMicros, std::int64_t swapMicros, bool busy)
{
    if (busy) {
        m_due = nowMicros;
        return 0;
    }
    // A swap that blocked for half a frame waited for the display: sleeping on top would
    // only miss the next refresh.
    if (swapMicros >= m_period / 2) {
        m_due = nowMicros;
        return 0;
    }
    if (m_due < 0) {
        m_due = nowMicros + m_period;
        return m_period;
    }
    m_due += m_period;
    // A frame late by a whole period or more (a stall, or a swap that waited for vsync after
    // all) starts the schedule again from now.
    if (nowMicros >= m_due) {
        if (nowMicros - m_due >= m_period)
            m_due = nowMicros;
        return 0;
    }
    return m_due - nowMicros;
}

} // namespace host
