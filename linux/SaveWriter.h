#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace host {

// The save writer thread: takes whole-file writes from the main thread and does them one
// after the other, in the order they were asked for, so a combination never waits on the
// disk. A write asked for a file that still waits its turn replaces that one (the older
// data would be overwritten at once anyway) and moves to the back of the queue. Until a
// file's latest data is down, pending() hands it out, so readers never see an older save.
// A failed write is kept, still pending, and tried again after a pause (a full disk or a
// folder taken away may come back); a newer write for the file replaces it.
//
// Writes asked between hold() and release() form one group, written all together or not
// at all; a later write for one of its files joins the group rather than landing apart
// from it, so what is on disk is always the files of one moment. A group is timed on the
// game's clock (Clock::steadyMillis), which a headless run steps frame by frame: a slow
// machine lets it go at the same frame as a quick one. Retries wait in real time: they
// pace the disk, and only the disk decides when one takes.
class SaveWriter {
public:
    // Does one whole write; false when the old file stayed. Runs on the writer thread.
    using WriteFunction = std::function<bool(const std::string& path, const std::string& data)>;
    struct File {
        std::string path;
        std::shared_ptr<const std::string> data;
    };
    // Replaces every file of the group, or none of them; false when all old files stayed.
    using GroupWriteFunction = std::function<bool(const std::vector<File>& files)>;
    // Told on the writer thread when the latest data of a file failed to be written (landed
    // false, once per failure streak) and when it finally landed after that (true). It must
    // not call the writer.
    using FateListener = std::function<void(const std::string& path, bool landed)>;

    enum class Fate {
        Landed,  // nothing is waiting for the file: its latest data is on disk
        Waiting, // its latest data is queued or being written
        Failed,  // its latest data could not be written; it is tried again
    };

    static constexpr std::chrono::milliseconds kDefaultRetryDelay{1000};
    // A group held longer than this on the game's clock is let go as it stands: a caller
    // that never releases it must not keep every save from the disk.
    static constexpr std::chrono::milliseconds kMaxHold{3000};

    // Without a group function a group is written file by file.
    explicit SaveWriter(WriteFunction write, std::chrono::milliseconds retryDelay = kDefaultRetryDelay,
                        GroupWriteFunction writeGroup = nullptr, std::chrono::milliseconds maxHold = kMaxHold);
    // Writes everything still queued, tries the failed writes once more, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void setFateListener(FateListener listener);

    void write(const std::string& path, std::string data);
    // The latest data asked for `path` that is not yet down (queued or being written).
    bool pending(const std::string& path, std::string& out) const;
    Fate fate(const std::string& path) const;
    // Gathers the writes into one group until the matching release (they nest).
    void hold();
    void release();
    // Returns once every write asked for before the call is done (written or failed); a
    // failed one stays pending and is tried again later. A group being held is let go.
    void flush();
    // Writes done so far, failed ones included; superseded ones never count.
    std::uint64_t writesDone() const;
    // Writes (a group counting once) whose latest data failed and waits to be tried again.
    std::size_t failedWrites() const;

    static constexpr const char* kThreadName = "save writer";

private:
    using Data = std::shared_ptr<const std::string>;
    using TimePoint = std::chrono::steady_clock::time_point;
    struct Job {
        std::vector<File> files;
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
    bool writeJob(const Job& job);
    // Takes into `job` every waiting job (queued or to be retried) that shares a file with
    // it; the data `job` already has for a file is the newer and stays.
    void absorbOverlapping(Job& job);
    void releaseHeldLocked();
    // Lets go of a group held past its time on the game's clock, logged. Every call that
    // touches the group asks first, so whether the log says so does not hang on when the
    // thread last woke.
    void releaseOverdueLocked();
    void tell(const std::string& path, bool landed);

    WriteFunction m_write;
    GroupWriteFunction m_writeGroup;
    FateListener m_listener;
    std::chrono::milliseconds m_retryDelay;
    std::chrono::milliseconds m_maxHold;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_queue;
    std::deque<Retry> m_retries;                    // in the order they failed, so due times only grow
    std::unordered_map<std::string, Data> m_latest; // queued, held or being written
    std::set<std::string> m_failed;                 // files whose latest write failed
    std::optional<Job> m_held;
    std::int64_t m_heldSince = 0; // the game's clock, in milliseconds
    bool m_newHold = false;       // wakes the thread to time the new held group
    int m_holdDepth = 0;
    bool m_busy = false;
    bool m_stop = false;
    std::uint64_t m_done = 0;
    std::thread m_thread;
};

} // namespace host
