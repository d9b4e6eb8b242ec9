#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class DownloadTransfer;

// The downloads' one transfer thread, made once with the manager: it runs the transfers handed
// to it one after another, in the order handed. Handing one over only queues it, so the frame
// that starts a download never makes a thread.
class DownloadWorker {
public:
    DownloadWorker();
    // Drops the transfers that have not started (they report nothing), pauses the running one
    // and waits for it.
    ~DownloadWorker();
    DownloadWorker(const DownloadWorker&) = delete;
    DownloadWorker& operator=(const DownloadWorker&) = delete;

    // Runs `transfer` after those handed before; never waits for a running one.
    void submit(std::shared_ptr<DownloadTransfer> transfer);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<DownloadTransfer>> m_waiting;
    std::shared_ptr<DownloadTransfer> m_running;
    bool m_stop = false;
    std::thread m_thread;
};
