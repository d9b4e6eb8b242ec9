#include "online/DownloadItem.h"

#include "core/text/StringUtils.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kTemporaryFolder = "download_manager_temp/";

// A name that stays where it is put: not empty, not "." or "..", no separator, no zero byte.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// A relative folder ("" or "a/b/") whose every segment is a plain name.
bool isPlainFolder(std::string_view folder)
{
    if (folder.empty())
        return true;
    if (folder.back() != '/')
        return false;
    std::size_t at = 0;
    while (at < folder.size()) {
        const std::size_t end = folder.find('/', at);
        if (!isPlainName(folder.substr(at, end - at)))
            return false;
        at = end + 1;
    }
    return true;
}

} // namespace

DownloadItem DownloadItem::make(const std::string& url, const std::string& savePath)
{
    DownloadItem item;
    // The query and the fragment are sent, never part of a file name.
    const std::size_t queryAt = url.find_first_of("?#");
    const std::string path = url.substr(0, queryAt);
    if (queryAt != std::string::npos)
        item.downloadQuery = url.substr(queryAt);
    const std::size_t slash = path.rfind('/');
    item.downloadUrlPath = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string segment = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last segment's dot counts: "host.com/file" has no extension.
    const std::size_t dot = segment.rfind('.');
    if (dot != std::string::npos) {
        item.downloadFileName = segment.substr(0, dot);
        item.downloadFileExt = segment.substr(dot + 1);
    } else {
        item.downloadFileName = segment;
    }
    const std::size_t saveSlash = savePath.rfind('/');
    item.savePathRelative = saveSlash == std::string::npos ? std::string() : savePath.substr(0, saveSlash + 1);
    const std::string saveSegment = saveSlash == std::string::npos ? savePath : savePath.substr(saveSlash + 1);
    item.saveFileName = saveSegment.substr(0, saveSegment.rfind('.'));
    return item;
}

bool DownloadItem::isValid() const
{
    // The address part is only sent, but a broken one ("/" or zero bytes in a name) means damage.
    if (downloadUrlPath.empty() || !isPlainName(downloadFileName) || !isPlainName(downloadFileExt))
        return false;
    if (downloadUrlPath.find('\0') != std::string::npos || downloadQuery.find('\0') != std::string::npos)
        return false;
    if (!downloadQuery.empty() && downloadQuery[0] != '?' && downloadQuery[0] != '#')
        return false;
    if (!isPlainName(saveFileName) || !isPlainFolder(savePathRelative))
        return false;
    // The queue file is XML: a stray byte outside UTF-8 would not read back as it was written.
    for (const std::string* text :
         {&downloadUrlPath, &downloadFileName, &downloadFileExt, &downloadQuery, &savePathRelative, &saveFileName}) {
        if (!isValidUtf8(*text))
            return false;
    }
    if (bytesLoaded < 0 || bytesExpected < 0)
        return false;
    return bytesExpected == 0 ? bytesLoaded == 0 : bytesExpected >= bytesLoaded;
}

std::string DownloadItem::address() const
{
    return downloadUrlPath + downloadFileName + "." + downloadFileExt + downloadQuery;
}

std::string DownloadItem::finalRelative() const
{
    return savePathRelative + saveFileName + "." + downloadFileExt;
}

std::string DownloadItem::temporaryRelative() const
{
    return std::string(kTemporaryFolder) + savePathRelative + saveFileName + ".dtemp";
}

bool DownloadItem::sameDownload(const DownloadItem& other) const
{
    return address() == other.address() && finalRelative() == other.finalRelative();
}

bool DownloadItem::addDelegate(DownloadManagerDelegate* delegate)
{
    if (delegate == nullptr || std::find(delegates.begin(), delegates.end(), delegate) != delegates.end())
        return false;
    delegates.push_back(delegate);
    return true;
}
