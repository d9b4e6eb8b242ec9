#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace host {

// The save writer thread: takes whole-file writes from the main thread and does them one
// after the other, in the order they were asked for, so a combination never waits on the
// disk. A write asked for a file that still waits its turn replaces that one (the older
// data would be overwritten at once anyway) and moves to the back of the queue. Until a
// file's latest data is down, pending() hands it out, so readers never see an older save.
// A failed write is kept, still pending, and tried again after a pause (a full disk or a
// folder taken away may come back); a newer write for the file replaces it.
class SaveWriter {
public:
    // Does one whole write; false when the old file stayed. Runs on the writer thread.
    using WriteFunction = std::function<bool(const std::string& path, const std::string& data)>;

    static constexpr std::chrono::milliseconds kDefaultRetryDelay{1000};

    explicit SaveWriter(WriteFunction write, std::chrono::milliseconds retryDelay = kDefaultRetryDelay);
    // Writes everything still queued, tries the failed writes once more, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void write(const std::string& path, std::string data);
    // The latest data asked for `path` that is not yet down (queued or being written).
    bool pending(const std::string& path, std::string& out) const;
    // Returns once every write asked for before the call is done (written or failed); a
    // failed one stays pending and is tried again later.
    void flush();
    // Writes done so far, failed ones included; superseded ones never count.
    std::uint64_t writesDone() const;
    // Files whose latest write failed and waits to be tried again.
    std::size_t failedWrites() const;

    static constexpr const char* kThreadName = "save writer";

private:
    using Data = std::shared_ptr<const std::string>;
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Job {
        std::string path;
        Data data;
        bool retried = false;
    };
    struct Retry {
        Job job;
        TimePoint due;
    };

    void run();
    void requeueDueRetries(TimePoint now);
    // Runs one job with the lock released; a failure still current goes to the retries.
    void runJob(std::unique_lock<std::mutex>& lock, Job job, bool lastTry);

    WriteFunction m_write;
    std::chrono::milliseconds m_retryDelay;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::deque<Retry> m_retries;                    // in the order they failed, so due times only grow
    std::unordered_map<std::string, Data> m_latest; // queued or being written
    bool m_busy = false;
    bool m_stop = false;
    std::uint64_t m_done = 0;
    std::thread m_thread;
};

} // namespace host
