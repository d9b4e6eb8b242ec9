// Arbitrary bytes as the featured banner list, both as the server's answer and as the stored
// file: the manager must take banners or none, never crash; the banners it hands out never name
// a file outside the cache folder. Whatever it writes is UTF-8 text that loads again to the same
// banners and is written again the same.
#include "core/text/StringUtils.h"
#include "online/FeaturedManager.h"
#include "online/ofxHttpResponse.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kFile[] = "/cache/feature.xml";

FeaturedManager::Sources sources()
{
    FeaturedManager::Sources sources;
    sources.cachePath = [](const std::string& name) { return "/cache/" + name; };
    sources.imageSetPath = [](const std::string& name) { return "/set/" + name; };
    sources.now = [] { return std::int64_t{1'700'000'000}; };
    sources.contentScale = [] { return 2.0f; };
    return sources;
}

std::string saved(testsupport::FakeDevice& device, FeaturedManager& manager)
{
    manager.save();
    std::string text;
    if (!device.readFile(kFile, text))
        std::abort();
    return text;
}

// The list the manager holds, written: UTF-8 text that a second manager loads to the same order
// and writes again the same.
void requireRoundTrip(testsupport::FakeDevice& device, FeaturedManager& manager, const char* what)
{
    const std::string written = saved(device, manager);
    if (!isValidUtf8(written)) {
        std::fprintf(stderr, "The list of %s is written with text that is not UTF-8\n", what);
        std::abort();
    }
    FeaturedManager reread(device, sources());
    reread.setFileName(kFile);
    reread.load();
    if (reread.displayOrder() != manager.displayOrder()) {
        std::fprintf(stderr, "The list of %s does not read back whole\n", what);
        std::abort();
    }
    if (saved(device, reread) != written) {
        std::fprintf(stderr, "The list of %s is written again otherwise after a load\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testsupport::FakeDevice device;
    FeaturedManager manager(device, sources());
    manager.setFileName(kFile);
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
    requireRoundTrip(device, manager, "the answer");

    // The same bytes as the stored file, with its click times.
    device.setFile(kFile, bytes);
    FeaturedManager stored(device, sources());
    stored.setFileName(kFile);
    stored.load();
    requireRoundTrip(device, stored, "the stored file");
    stored.parse(bytes, true);
    return 0;
}
