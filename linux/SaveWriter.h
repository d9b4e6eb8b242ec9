#pragma once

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
class SaveWriter {
public:
    // Does one whole write; false when the old file stayed. Runs on the writer thread.
    using WriteFunction = std::function<bool(const std::string& path, const std::string& data)>;

    explicit SaveWriter(WriteFunction write);
    // Writes everything still queued, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void write(const std::string& path, std::string data);
    // The latest data asked for `path` that is not yet down (queued or being written).
    bool pending(const std::string& path, std::string& out) const;
    // Returns once every write asked for before the call is done (written or failed).
    void flush();
    // Writes done so far, failed ones included; superseded ones never count.
    std::uint64_t writesDone() const;

    static constexpr const char* kThreadName = "save writer";

private:
    using Data = std::shared_ptr<const std::string>;
    struct Job {
        std::string path;
        Data data;
    };

    void run();

    WriteFunction m_write;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::unordered_map<std::string, Data> m_latest; // queued or being written
    bool m_busy = false;
    bool m_stop = false;
    std::uint64_t m_done = 0;
    std::thread m_thread;
};

} // namespace host
