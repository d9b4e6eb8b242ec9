#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DownloadManagerDelegate;

// One queued download: where it comes from, where it goes below the cache folder and how far
// it got. The names come from outside addresses, so an item is valid only when every one of
// them names a file inside the cache folder.
struct DownloadItem {
    enum State : int { kQueued = 1, kLoading = 2, kFinished = 3, kFailed = 4 };

    // Made from an address and a save path (relative to the cache folder); check isValid.
    static DownloadItem make(const std::string& url, const std::string& savePath);

    int state = kQueued;
    // Not owned; in the order added, no null, no repeats.
    std::vector<DownloadManagerDelegate*> delegates;
    std::string downloadUrlPath;    // the address up to and including its last "/"
    std::string downloadFileName;   // its last segment without the extension
    std::string downloadFileExt;    // the last segment's text after its last "."
    std::string downloadQuery;      // "?..." of the address, sent but never part of a name
    std::string savePathRelative;   // the save path up to and including its last "/"
    std::string saveFileName;       // the save path's last segment without its extension
    std::int64_t bytesLoaded = 0;   // bytes in the partial file
    std::int64_t bytesExpected = 0; // the whole file's size, 0 while unknown

    bool isValid() const;
    // The address as asked for.
    std::string address() const;
    // The file below the cache folder: savePathRelative + saveFileName + "." + downloadFileExt.
    std::string finalRelative() const;
    // The partial file below the cache folder, under "download_manager_temp".
    std::string temporaryRelative() const;
    // Same address and same final path.
    bool sameDownload(const DownloadItem& other) const;
    // False for null and for one already there.
    bool addDelegate(DownloadManagerDelegate* delegate);
};
