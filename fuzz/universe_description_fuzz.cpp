// Arbitrary bytes as the universe description: the first byte chooses the form, the rest is
// either the configuration's texts (ids, then one entry and one order text per line) or the
// aspect folder's description file. Never a crash; every entry asked for comes back; images
// wanted are remote, and no cache path leaves the cache folder; a key the description leaves out
// comes back valid and empty.
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "support/FakeDevice.h"
#include "universe/UniverseManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

constexpr char kCache[] = "/cache/";

void checkImage(const UniverseImageRef& ref)
{
    if (!ref.local)
        return;
    // A cached picture is a file right inside the cache folder.
    require(ref.uri.rfind(kCache, 0) == 0);
    const std::string name = ref.uri.substr(sizeof kCache - 1);
    require(!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool fromFile = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    testsupport::FakeDevice device;
    Config config;
    if (fromFile) {
        device.setFile(UniverseManager::kResourceFile, text);
    } else {
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        config.setString(cfg::kUniverseBaners, line);
        for (int i = 0; std::getline(lines, line) && i < 64; ++i)
            config.setString(i % 2 == 0 ? "g" + std::to_string(i / 2) : "g" + std::to_string(i / 2) + "_order", line);
    }
    UniverseManager::Sources sources;
    sources.config = &config;
    sources.device = &device;
    sources.resourceFile = UniverseManager::kResourceFile;
    sources.cachePath = [](const std::string& name) { return kCache + name; };
    sources.contentScale = [] { return 2.0f; };
    UniverseManager manager(sources);
    manager.reload();
    manager.downloadImages();
    for (const std::string& uri : manager.pendingUris()) {
        require(UniverseManager::isRemoteUri(uri));
        require(UniverseManager::cacheFileName(uri).has_value());
    }
    std::vector<std::string> keys = manager.getIds();
    // A key the description names may be unreadable (not valid); only one it leaves out comes
    // back as a new empty valid entry.
    const bool described = std::find(keys.begin(), keys.end(), "not_described") != keys.end();
    keys.push_back("not_described");
    for (const std::string& key : keys) {
        const UniverseBanner banner = manager.getBanner(key);
        checkImage(banner.banner_uri);
        checkImage(banner.game_img);
        checkImage(banner.game_img2);
        checkImage(banner.icon);
        for (const UniverseButton& button : banner.buttons) {
            checkImage(button.img_uri);
            checkImage(button.img_uri2);
        }
        for (const UniverseImageRef& screenshot : banner.scr)
            checkImage(screenshot);
        // Only the buttons the order names are kept.
        for (const UniverseButton& button : banner.buttons) {
            bool named = false;
            for (const std::string& id : banner.order)
                named = named || id == button.id;
            require(named);
        }
    }
    if (!described)
        require(manager.getBanner("not_described").valid);
    return 0;
}
