#pragma once

#include "online/DownloadManagerDelegate.h"

#include <cstdint>
#include <string>

// Fetches files from web addresses into the cache folder, one at a time and in the order
// asked, while the device is on Wi-Fi. The queue survives restarts and a cut download
// resumes where it stopped. Called on the main thread only; the delegates hear the ends
// there too. The running manager is `CocoaDownloadManager::instance()`.
class DownloadManager {
public:
    static constexpr std::uint32_t kDefaultFlushThreshold = 524288;

    virtual ~DownloadManager() = default;

    // Bytes held in memory before they are written to the partial file.
    virtual void setFlushThreshold(std::uint32_t bytes) = 0;
    // True while anything is queued.
    virtual bool hasPending() = 0;
    // Starts the front download when one waits and Wi-Fi is up.
    virtual void resume() = 0;
    // Queues `url` into `savePath` (relative to the cache folder; the file takes the
    // address's extension, so "promo/banner.jpg" for ".../banner.png" is saved as
    // "promo/banner.png"). `delegate` (not owned, may be null) hears the end. False, with
    // nothing queued, for an address or path that names no file inside the cache folder and
    // for an address and path already queued.
    virtual bool addDownload(const std::string& url, const std::string& savePath,
                             DownloadManagerDelegate* delegate) = 0;
    // Adds `delegate` to the queued download whose final path (a full path) is `finalPath`;
    // its state (1 queued, 2 loading, 3 finished, 4 failed), or 0 when none is queued.
    virtual int addDelegate(const std::string& finalPath, DownloadManagerDelegate* delegate) = 0;
    // A delegate that goes away first leaves every download; none hears it afterwards.
    virtual void removeDelegate(DownloadManagerDelegate* delegate) = 0;

protected:
    DownloadManager() = default;
    // The start: the threshold set and the queue file loaded (an empty one written when it
    // does not load).
    virtual void init(std::uint32_t threshold) = 0;
};
