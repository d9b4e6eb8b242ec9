#pragma once

#include <string>

// The owner of a queued download hears its end here, on the main thread (the frame).
class DownloadManagerDelegate {
public:
    virtual ~DownloadManagerDelegate() = default;
    // The file is complete at `path` (a full path in the cache folder).
    virtual void downloadFinished(const std::string& url, const std::string& path) = 0;
    // The download ended without a file; `message` says why. It is not tried again.
    virtual void downloadFailed(const std::string& url, const std::string& message) = 0;
};
