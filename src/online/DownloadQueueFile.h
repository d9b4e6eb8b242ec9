#pragma once

#include "online/DownloadItem.h"

#include <optional>
#include <string>
#include <vector>

// The download queue's file: root "DownloadQueue", one "QueueElement" per item in queue order
// with its five names and two counts as attributes; tab-indented, no declaration.
namespace download_queue_file {

std::string write(const std::vector<const DownloadItem*>& items);
// Every "QueueElement" as an item (queued, no delegates; missing texts empty, refused counts
// 0 and logged with `path`), unchecked. Nullopt, logged with `path`, when the text is no XML
// or its root is not "DownloadQueue".
std::optional<std::vector<DownloadItem>> read(const std::string& text, const std::string& path);

} // namespace download_queue_file
