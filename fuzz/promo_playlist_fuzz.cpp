// Arbitrary bytes as the fullscreen promo playlist of the cache folder, read by the operator at
// its construction: never a crash; the entries are promos of the answer, each once; a restored
// order leaves the file as it was, any other is written anew with every promo of the answer.
// The order written is UTF-8 text that the next launch restores and writes again the same.
#include "core/device/Device.h"
#include "core/text/StringUtils.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

void require(bool holds, const char* fault = "")
{
    if (holds)
        return;
    std::fprintf(stderr, "%s\n", fault);
    std::abort();
}

std::vector<int> order(const FullscreenPromoOperator& promoOperator)
{
    std::vector<int> ids;
    for (const auto& entry : promoOperator.getEntries())
        ids.push_back(entry->promo->getId());
    return ids;
}

constexpr char kAnswer[] =
    R"({"promo":[{"id":1,"promo_type":"fullscreen","vertical_priority":2,"horizontal_priority":1},)"
    R"({"id":2,"promo_type":"fullscreen","vertical_priority":2,"horizontal_priority":3},)"
    R"({"id":3,"promo_type":"fullscreen"},{"id":4,"promo_type":"main_menu"}]})";
constexpr char kPlaylist[] = "/cache/fullscreen_promo_playlist.xml";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.removeAllFiles();
    const std::string playlist(reinterpret_cast<const char*>(data), size);
    device.setFile(kPlaylist, playlist);
    PromoManager::Context context;
    context.cacheFolder = "/cache";
    context.resourceFolder = "/res";
    PromoManager manager(context);
    manager.setAnswer(kAnswer, false);
    auto promoOperator = std::make_unique<FullscreenPromoOperator>(manager, FullscreenPromoOperator::Context{});
    std::set<int> ids;
    for (const auto& entry : promoOperator->getEntries()) {
        const int id = entry->promo->getId();
        require(id >= 1 && id <= 3);
        require(ids.insert(id).second);
    }
    std::string after;
    require(device.readFile(kPlaylist, after));
    require(after == playlist || ids.size() == 3);
    require(!ids.empty());

    const std::string written = promoOperator->playlistText();
    const std::vector<int> restored = order(*promoOperator);
    require(after == playlist || after == written, "the playlist written is not the order's text");
    // No text that is not UTF-8 reaches a written file.
    require(isValidUtf8(written), "the playlist is written with text that is not UTF-8");
    // The next launch restores the written order, leaves the file and writes it again the same.
    promoOperator.reset();
    device.setFile(kPlaylist, written);
    promoOperator = std::make_unique<FullscreenPromoOperator>(manager, FullscreenPromoOperator::Context{});
    require(order(*promoOperator) == restored, "the written playlist restores another order");
    require(device.readFile(kPlaylist, after) && after == written, "the written playlist was written over");
    require(promoOperator->playlistText() == written, "the playlist is written again otherwise after a load");
    return 0;
}
