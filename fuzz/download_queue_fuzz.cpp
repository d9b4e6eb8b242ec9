// Arbitrary bytes as the download queue file "download_manager_settings.xml": never a crash;
// every item the manager would take names a file inside the cache folder, and the items taken
// read back the same from the file written of them.
#include "core/text/StringUtils.h"
#include "online/DownloadItem.h"
#include "online/DownloadQueueFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool staysInside(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/' || relative.find('\0') != std::string::npos)
        return false;
    std::size_t at = 0;
    while (at <= relative.size()) {
        std::size_t end = relative.find('/', at);
        if (end == std::string::npos)
            end = relative.size();
        const std::string segment = relative.substr(at, end - at);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto items = download_queue_file::read(text, "download_manager_settings.xml");
    if (!items)
        return 0;
    std::vector<const DownloadItem*> taken;
    for (const DownloadItem& item : *items) {
        if (!item.isValid())
            continue;
        require(staysInside(item.finalRelative()));
        require(staysInside(item.temporaryRelative()));
        require(item.bytesLoaded >= 0 && item.bytesLoaded <= (item.bytesExpected > 0 ? item.bytesExpected : 0));
        taken.push_back(&item);
    }
    const std::string written = download_queue_file::write(taken);
    // No text that is not UTF-8 reaches a written file.
    require(isValidUtf8(written));
    const auto again = download_queue_file::read(written, "written");
    require(again && again->size() == taken.size());
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const DownloadItem& read = (*again)[i];
        require(read.sameDownload(*taken[i]) && read.isValid());
        require(read.bytesLoaded == taken[i]->bytesLoaded && read.bytesExpected == taken[i]->bytesExpected);
    }
    // The written text reads back as written.
    std::vector<const DownloadItem*> reread;
    for (const DownloadItem& item : *again)
        reread.push_back(&item);
    require(download_queue_file::write(reread) == written);
    return 0;
}
