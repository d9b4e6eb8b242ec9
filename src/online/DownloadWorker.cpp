/*
 * Transfers wait in a queue that submit() fills under the mutex; the loop in run() takes the front
 * one and runs it with the mutex released, so handing over stays quick. Destruction empties the
 * queue, pauses the running transfer and joins the thread, which may wait for that run to return.
 */
#include "online/DownloadWorker.h"

#include "online/DownloadTransfer.h"

#include "core/time/BackgroundPriority.h"

#include <utility>

// The thread is the last member declared, so the mutex, queue and flag exist before run() uses
// them.
DownloadWorker::DownloadWorker() : m_thread([this] { run(); })
{
}

DownloadWorker::~DownloadWorker()
{
    std::deque<std::shared_ptr<DownloadTransfer>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        dropped.swap(m_waiting);
        if (m_running)
            m_running->pause();
    }
    m_wake.notify_all();
    m_thread.join();
}

void DownloadWorker::submit(std::shared_ptr<DownloadTransfer> transfer)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(std::move(transfer));
    }
    m_wake.notify_one();
}

void DownloadWorker::run()
{
    runBehindFrames();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
        if (m_stop)
            return;
        m_running = std::move(m_waiting.front());
        m_waiting.pop_front();
        {
            // m_running is touched under the lock only (the destructor pauses it); the run
            // uses a reference of its own.
            const std::shared_ptr<DownloadTransfer> transfer = m_running;
            lock.unlock();
            transfer->run();
        }
        lock.lock();
        m_running.reset();
    }
}
