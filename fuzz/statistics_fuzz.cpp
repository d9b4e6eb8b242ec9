// Arbitrary bytes as "statistics.xml", read at start and carried by cloud archives: the queue
// must load them or start empty, never crash, never hold more than its limit; what it then
// writes reads back to the same forms.
#include "GameFuzzSupport.h"
#include "core/text/StringUtils.h"
#include "online/HttpForm.h"
#include "online/Networking.h"
#include "online/StatisticsManager.h"
#include "online/ofxHttpUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

bool sameForms(const std::deque<HttpForm>& a, const std::deque<HttpForm>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].method != b[i].method || a[i].IDs != b[i].IDs ||
            a[i].Values != b[i].Values || a[i].action != b[i].action)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzsupport::Session session;
    session.application->createConfig();
    Config& config = *session.application->getConfig();
    const std::string path = session.application->documentsPath(StatisticsManager::kFileName);
    session.device->setFile(path, bytes);
    // No addresses: nothing leaves the process.
    ofxHttpUtils http;
    Networking networking(http, config);
    StatisticsManager queue(networking, config, path, {});
    if (queue.size() > StatisticsManager::kLimit)
        std::abort();
    const std::deque<HttpForm> loaded = queue.forms();
    const std::string written = queue.saveText();
    // No text that is not UTF-8 reaches a written file.
    if (!isValidUtf8(written))
        std::abort();
    if (!queue.loadText(written) || !sameForms(loaded, queue.forms()))
        std::abort();
    // The written text reads back as written.
    if (queue.saveText() != written)
        std::abort();
    queue.sendEvent("STAT_FUZZ", bytes.substr(0, 64));
    if (queue.size() > StatisticsManager::kLimit)
        std::abort();
    return 0;
}
