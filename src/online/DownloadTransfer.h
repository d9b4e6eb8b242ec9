#pragma once

#include "online/DownloadAnswer.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// One download, run on the downloads' transfer thread (`DownloadWorker`): the request (a
// range from the bytes kept), the answer judged, the bytes held in memory and appended to the
// partial file in blocks of the flush threshold, and at the end the file moved to its final
// place. It reports what happened as events that the main thread takes; it never touches the
// queue.
class DownloadTransfer {
public:
    // The largest file the game downloads (our promotions' videos are far smaller): a larger
    // one, announced or arriving, fails without a file.
    static constexpr std::int64_t kMaxFileBytes = std::int64_t{64} << 20;

    struct Request {
        std::string url;
        std::string temporaryPath;
        // The folder below which emptied folders of the partial file are removed (kept itself).
        std::string temporaryRoot;
        std::string finalPath;
        std::int64_t bytesLoaded = 0;
        std::int64_t bytesExpected = 0;
        std::function<std::optional<std::uint64_t>(const std::string& folder)> freeSpace;
        std::string freeSpaceFolder;
        // Told the size of every block appended to the partial file, on the transfer thread.
        std::function<void(std::size_t bytes)> blockWritten;
    };
    struct Event {
        enum class Kind {
            Accepted, // the answer is taken: `total`
            Flushed,  // `bytesLoaded` are in the partial file
            Paused,   // stopped on request; `bytesLoaded` are in the partial file
            Finished, // the file is at its final path
            Failed,   // `message`; the partial file is gone
            Restart,  // `message`; start again from zero
            Drop,     // `message`; the partial file is gone
        };
        Kind kind = Kind::Failed;
        std::int64_t bytesLoaded = 0;
        std::int64_t total = 0;
        std::string message;
    };

    DownloadTransfer(Request request, std::uint32_t flushThreshold);
    DownloadTransfer(const DownloadTransfer&) = delete;
    DownloadTransfer& operator=(const DownloadTransfer&) = delete;

    // The whole download, on the calling thread; its last event is the end. Once.
    void run();
    void setFlushThreshold(std::uint32_t bytes) { m_threshold.store(bytes); }
    // Ends the transfer soon: what is held is written and reported as Paused; one paused
    // before it runs reports Paused at once and touches nothing. Any thread.
    void pause();
    // The events since the last call, oldest first; without `wait` none while the thread holds
    // their lock. Any thread.
    std::vector<Event> takeEvents(bool wait = false);
    // The run has reported its last event.
    bool isDone() const { return m_done.load(); }

private:
    struct Progress;
    void post(Event event);

    Request m_request;
    std::atomic<std::uint32_t> m_threshold;
    std::atomic<bool> m_pause{false};
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    std::vector<Event> m_events;
    // The multi handle, to wake its wait on pause; guarded by m_mutex.
    void* m_multi = nullptr;
};
