/*
 * Keeps one timer per listener and fires the due ones from update(). Scheduler and listener point
 * at each other, so each path that drops a timer also detaches, and whichever dies first leaves no
 * pointer behind. During an update entries are cleared rather than erased, and the outermost
 * update sweeps them up.
 */
#include "core/time/SchedulerTime.h"

#include "core/time/TimerListener.h"

SchedulerTime::~SchedulerTime()
{
    for (auto& [listener, data] : m_entries) {
        if (data.listener)
            data.listener->detach(this);
    }
}

void SchedulerTime::add(TimerListener* listener, int repeats, float intervalSeconds)
{
    if (!listener)
        return;
    auto it = m_entries.find(listener);
    if (it != m_entries.end() && it->second.listener)
        return;
    TimerData data;
    data.elapsed = ZTime::zero;
    data.interval = ZTime::fromMilliseconds(static_cast<double>(intervalSeconds) * 1000.0);
    data.repeats = repeats < 0 ? -1 : repeats;
    data.listener = listener;
    // A cleared entry (removed during this update) is started afresh.
    m_entries.insert_or_assign(listener, data);
    listener->attach(this);
}

void SchedulerTime::remove(TimerListener* listener)
{
    if (!listener)
        return;
    auto it = m_entries.find(listener);
    if (it == m_entries.end())
        return;
    if (it->second.listener)
        listener->detach(this);
    // update() may hold an iterator to this entry or to the next one, so erasing has to wait.
    if (m_updating > 0)
        it->second.listener = nullptr;
    else
        m_entries.erase(it);
}

bool SchedulerTime::contains(const TimerListener* listener) const
{
    if (!listener)
        return false;
    auto it = m_entries.find(const_cast<TimerListener*>(listener));
    return it != m_entries.end() && it->second.listener != nullptr;
}

void SchedulerTime::update(const ZTime& dt)
{
    ++m_updating;
    auto it = m_entries.begin();
    while (it != m_entries.end()) {
        TimerData& data = it->second;
        if (!data.listener) {
            // A nested update, started from a callback, must not erase: the outer walk still holds
            // iterators into the map.
            it = m_updating == 1 ? m_entries.erase(it) : std::next(it);
            continue;
        }
        data.elapsed += dt;
        if (data.elapsed < data.interval) {
            ++it;
            continue;
        }
        // The callback gets the time accumulated so far; the remainder carries over.
        const ZTime fired = data.elapsed;
        // With an interval of 100 ms and 250 ms elapsed, the callback gets 250 and 150 stays, so
        // the next update fires again.
        data.elapsed -= data.interval;
        // Counts 0 and 1 both stand at 0 after this and end with this firing; -1 never gets there.
        if (data.repeats >= 1)
            --data.repeats;
        TimerListener* listener = data.listener;
        // Taken before the entry can be erased; map iterators to other entries survive that, and
        // survive additions made by the callback.
        auto next = std::next(it);
        if (data.repeats == 0) {
            // Gone before its last call, so the listener may add itself again.
            listener->detach(this);
            if (m_updating == 1)
                m_entries.erase(it);
            else
                data.listener = nullptr;
        }
        listener->onTimer(fired);
        it = next;
    }
    --m_updating;
    if (m_updating == 0)
        std::erase_if(m_entries, [](const auto& entry) { return entry.second.listener == nullptr; });
}
