// Arbitrary bytes as the fullscreen promo playlist of the cache folder, read by the operator at
// its construction: never a crash; the entries are promos of the answer, each once; a restored
// order leaves the file as it was, any other is written anew with every promo of the answer.
#include "core/device/Device.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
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
    FullscreenPromoOperator promoOperator(manager, {});
    std::set<int> ids;
    for (const auto& entry : promoOperator.getEntries()) {
        const int id = entry->promo->getId();
        require(id >= 1 && id <= 3);
        require(ids.insert(id).second);
    }
    std::string after;
    require(device.readFile(kPlaylist, after));
    require(after == playlist || ids.size() == 3);
    require(!ids.empty());
    return 0;
}
