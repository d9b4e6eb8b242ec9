#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Asks whether the downloads' network is up, on a thread of its own and only when asked: the
// system's interface list can take milliseconds, which a frame never waits for.
class DownloadReachability {
public:
    explicit DownloadReachability(std::function<bool()> probe);
    // Ends the thread (after a look that is running).
    ~DownloadReachability();
    DownloadReachability(const DownloadReachability&) = delete;
    DownloadReachability& operator=(const DownloadReachability&) = delete;

    // A look soon; the thread starts with the first.
    void request();
    // The last look's answer; nullopt before the first.
    std::optional<bool> answer() const;
    // A look was asked for and its answer has not come yet.
    bool looking() const;

private:
    void run();

    std::function<bool()> m_probe;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_probing = false;
    bool m_stop = false;
    // -1 before the first look, else 0 or 1.
    std::atomic<int> m_answer{-1};
    std::thread m_thread;
};
