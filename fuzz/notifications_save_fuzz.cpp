// Arbitrary bytes as "notifications_save.xml", read at start and after a cloud download: the
// log must load them or start empty, never crash; its display texts stay within their limit;
// what it then writes reads back to as many entries and is written again the same.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "progress/notification/NotificationInfo.h"
#include "progress/notification/NotificationMng.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    const std::string path = session.application->documentsPath(NotificationMng::kSaveFile);
    session.device->setFile(path, bytes);
    NotificationMng log(path, "data/layouts_dictionary.xml");
    const std::size_t count = log.getList().size();
    for (NotificationInfo* info : log.getList()) {
        // Values and message from the file fill a format: the text stays within its limit.
        if (info->toString().size() > NotificationInfo::kMaxTextBytes)
            std::abort();
        log.markShown(info);
    }
    (void)log.getNewCount();
    log.resetNewCount();
    const std::string written = log.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    if (!log.loadText(written) || log.getList().size() != count)
        std::abort();
    // The written text reads back as written.
    if (log.saveText() != written)
        std::abort();
    return 0;
}
