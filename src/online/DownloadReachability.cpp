/*
 * Runs a slow probe on one thread and hands its last answer to callers through an atomic. Requests
 * fold into one flag, so several made during a look lead to a single further one, not to a queue
 * of them.
 */
#include "online/DownloadReachability.h"

#include "core/time/BackgroundPriority.h"

#include <utility>

DownloadReachability::DownloadReachability(std::function<bool()> probe) : m_probe(std::move(probe))
{
}

DownloadReachability::~DownloadReachability()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DownloadReachability::request()
{
    {
        // Busy: the thread is between two looks, and the next request comes soon.
        std::unique_lock lock(m_mutex, std::try_to_lock);
        if (!lock)
            return;
        m_requested = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_all();
}

std::optional<bool> DownloadReachability::answer() const
{
    const int answer = m_answer.load();
    if (answer < 0)
        return std::nullopt;
    return answer == 1;
}

bool DownloadReachability::looking() const
{
    std::lock_guard lock(m_mutex);
    return m_requested || m_probing;
}

void DownloadReachability::run()
{
    runBehindFrames();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stop; });
        if (m_stop)
            return;
        m_requested = false;
        m_probing = true;
        // Unlocked while the probe runs, so that request() and looking() do not wait for it.
        lock.unlock();
        const bool up = m_probe && m_probe();
        // Stored before m_probing is cleared, so once looking() turns false the answer is already
        // there.
        m_answer.store(up ? 1 : 0);
        lock.lock();
        m_probing = false;
    }
}
