#pragma once

#include "core/app/ZMutex.h"
#include "online/DownloadItem.h"
#include "online/DownloadManager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Device;
class DownloadReachability;
class DownloadTransfer;
class DownloadWorker;

// The download manager of this host: libcurl on one long-lived transfer thread, one download
// at a time. The thread only fetches and writes the partial file; the queue, the queue file and
// the delegates live on the main thread, which `update` (once a frame) brings up to date
// without ever waiting for the network or the disk. Wi-Fi is polled through the device.
class CocoaDownloadManager : public DownloadManager {
public:
    using DownloadItem = ::DownloadItem;

    static constexpr std::uint32_t kApplicationFlushThreshold = 393216;
    static constexpr const char* kQueueFileName = "download_manager_settings.xml";
    static constexpr const char* kTemporaryFolderName = "download_manager_temp";

    struct Environment {
        // Files (read and write whole) and reachability (`isReachableViaWiFi`); not owned.
        Device* device = nullptr;
        // The folder the files, the partial files and the queue file go below.
        std::string cacheFolder;
        // Free bytes of the file system that holds the folder, nullopt when unknown. Called on
        // the transfer thread. Empty: `fileSystemFreeSpace`.
        std::function<std::optional<std::uint64_t>(const std::string& folder)> freeSpace;
        // Told the size of every block appended to a partial file, on the transfer thread; may
        // be empty. For measuring.
        std::function<void(std::size_t bytes)> blockWritten;
        // Seconds of frame time between two looks at reachability (on a thread of their own).
        double reachabilityPollSeconds = 1.0;
    };

    // Loads the queue file (`init` with the default threshold) and asks for a look at
    // reachability, whose answer (taken by `update`) starts the front download.
    explicit CocoaDownloadManager(Environment environment);
    // Stops the running transfer, its bytes so far kept for a later resume; the queue file
    // keeps every item.
    ~CocoaDownloadManager() override;
    CocoaDownloadManager(const CocoaDownloadManager&) = delete;
    CocoaDownloadManager& operator=(const CocoaDownloadManager&) = delete;

    // The registered manager, or null.
    static CocoaDownloadManager* instance();
    // Deletes the registered manager (when there is one) and registers `manager`.
    static void setInstance(std::unique_ptr<CocoaDownloadManager> manager);

    void setFlushThreshold(std::uint32_t bytes) override;
    bool hasPending() override;
    void resume() override;
    bool addDownload(const std::string& url, const std::string& savePath, DownloadManagerDelegate* delegate) override;
    int addDelegate(const std::string& finalPath, DownloadManagerDelegate* delegate) override;
    void removeDelegate(DownloadManagerDelegate* delegate) override;

    // The frame: what the transfer thread reported is applied (queue, delegates; the queue file
    // written at most once, after all of it), a look at reachability is asked for every
    // `reachabilityPollSeconds` and its answer pauses or starts the front download.
    void update(double seconds);
    // A look at reachability or a transfer is running whose end `update` has not been told yet.
    // The frame's thread; a replay's frames wait on it.
    bool awaitingAnswers();

    // The queue as it stands, front first (copies without delegates).
    std::vector<DownloadItem> queue() const;
    std::string finalPath(const DownloadItem& item) const;
    std::string temporaryPath(const DownloadItem& item) const;
    std::string queueFilePath() const;
    // statvfs of the folder; nullopt when it cannot be asked.
    static std::optional<std::uint64_t> fileSystemFreeSpace(const std::string& folder);

protected:
    void init(std::uint32_t threshold) override;

private:
    bool loadQueue();
    void saveQueue();
    void processQueue();
    void startConnection(DownloadItem& item);
    // Appends a valid item that is not queued yet; false otherwise.
    bool enqueue(std::unique_ptr<DownloadItem> item);
    std::unique_ptr<DownloadItem> removeItem(DownloadItem* item);
    void restart(DownloadItem* item);
    void drop(DownloadItem* item, const std::string& message);
    void applyEvents(bool wait = false);
    void endTransfer();
    void tellDelegates(DownloadItem* item, bool finished, const std::string& message);

    Environment m_environment;
    std::unique_ptr<DownloadReachability> m_reachability;
    // Runs the transfers; made with the manager, gone (joined) before the queue.
    std::unique_ptr<DownloadWorker> m_worker;
    mutable ZMutex m_queueLock;
    std::vector<std::unique_ptr<DownloadItem>> m_queue;
    ZMutex m_activeLock;
    // The transfer handed to the thread and its item (the front one); at most one. Shared
    // with the thread while it runs, so that dropping it here never waits.
    std::shared_ptr<DownloadTransfer> m_transfer;
    DownloadItem* m_activeItem = nullptr;
    std::uint32_t m_flushThreshold = kDefaultFlushThreshold;
    // Inside `update`: saveQueue only marks the queue file for the write at the frame's end.
    bool m_inFrame = false;
    bool m_saveWanted = false;
    bool m_reachable = false;
    double m_sincePoll = 0.0;
    // In the destructor: nothing starts and no delegate is told.
    bool m_closing = false;
};
