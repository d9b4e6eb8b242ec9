#pragma once

#include "core/time/Clock.h"

#include <cstdint>
#include <deque>
#include <mutex>

// Member-function callbacks of the owner queued by the setup thread and run by the main
// thread within a time budget each frame.
template <class Owner> class SetupQueue {
public:
    using Callback = void (Owner::*)();

    virtual ~SetupQueue() = default;

    void add(Callback callback)
    {
        if (m_runNow) {
            (static_cast<Owner*>(this)->*callback)();
            return;
        }
        std::lock_guard lock(m_mutex);
        m_callbacks.push_back(callback);
    }

    // Runs callbacks until one brings the elapsed time to the budget; at least one runs.
    // True when callbacks remain.
    bool run(std::uint64_t budgetMs)
    {
        const std::int64_t start = Clock::nowMillis();
        for (;;) {
            Callback callback = nullptr;
            {
                std::lock_guard lock(m_mutex);
                if (m_callbacks.empty())
                    break;
                callback = m_callbacks.front();
            }
            // Stays queued while it runs, so isEmpty() turns true only after the last one returned.
            (static_cast<Owner*>(this)->*callback)();
            {
                std::lock_guard lock(m_mutex);
                m_callbacks.pop_front();
            }
            const std::int64_t elapsed = Clock::nowMillis() - start;
            if (budgetMs == 0 || elapsed > static_cast<std::int64_t>(budgetMs) - 1)
                break;
        }
        std::lock_guard lock(m_mutex);
        return !m_callbacks.empty();
    }

    virtual bool isEmpty() const
    {
        std::lock_guard lock(m_mutex);
        return m_callbacks.empty();
    }

    void setRunNow(bool runNow) { m_runNow = runNow; }

private:
    mutable std::mutex m_mutex;
    bool m_runNow = false;
    std::deque<Callback> m_callbacks;
};
