// Arbitrary bytes as the featured banner list, both as the server's answer and as the stored
// file: the manager must take banners or none, never crash; what it saves reads back to the
// same banners, and the banners it hands out never name a file outside the cache folder.
#include "online/FeaturedManager.h"
#include "online/ofxHttpResponse.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testsupport::FakeDevice device;
    FeaturedManager::Sources sources;
    sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
    sources.imageSetPath = [](const std::string& name) { return "/set/" + name; };
    sources.now = [] { return std::int64_t{1'700'000'000}; };
    sources.contentScale = [] { return 2.0f; };
    FeaturedManager manager(device, sources);
    manager.setFileName("/cache/feature.xml");
    manager.parse(bytes, false);
    for (int i = 0; i < 4; ++i) {
        const FeaturedManager::BannerInfo banner = manager.getNextBanner();
        const bool cached = banner.image.rfind("/cache/", 0) == 0;
        if (banner.image.rfind("http", 0) == 0 || (cached && banner.image.find('/', 7) != std::string::npos))
            std::abort(); // a downloaded picture's local name left the cache folder
        manager.onBannerClicked();
    }
    manager.requestImages();
    for (const auto& [url, wait] : manager.pendingDownloads()) {
        ofxHttpResponse answer;
        answer.status = 200;
        answer.url = url;
        manager.newResponse(answer);
    }
    for (const auto& [path, content] : device.files())
        if (path.rfind("/cache/", 0) != 0 || path.find('/', 7) != std::string::npos)
            std::abort(); // written outside the cache folder
    manager.save();
    const std::vector<std::string> order = manager.displayOrder();
    // XML holds no control characters: only such lists must read back whole.
    bool printable = true;
    for (const std::string& id : order)
        for (char c : id)
            printable = printable && static_cast<unsigned char>(c) >= 0x20;
    FeaturedManager reread(device, sources);
    reread.setFileName("/cache/feature.xml");
    reread.load();
    if (printable && reread.displayOrder() != order)
        std::abort(); // the saved list did not read back whole
    reread.parse(bytes, true);
    return 0;
}
