// Arbitrary bytes as a bonus pack's JSON text, as the game server sends it: the reader
// must give a pack (or the empty one) and never an item of a missing good, of amount 0 or
// below; what it wrote must read back to the same pack.
#include "core/app/Application.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

CommodityManager& registry()
{
    static CommodityManager* manager = [] {
        testsupport::FakeDevice::install();
        static Application application;
        Application::setInstance(&application);
        application.createConfig();
        registerGoodsTypes();
        auto* made = new CommodityManager();
        CommodityManager::setInstance(made);
        testsupport::FakeDevice* device = static_cast<testsupport::FakeDevice*>(Device::instance());
        device->setFile("shop/commodities.xml", "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/>"
                                                "<Commodity name=\"key\"/></Commodities>");
        made->readCommodities("shop/commodities.xml");
        return made;
    }();
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    registry();
    const std::string text(reinterpret_cast<const char*>(data), size);
    BonusPack pack;
    pack.readJson(text);
    for (const BonusPack::Item& item : pack.items) {
        if (item.commodity == nullptr || item.amount <= 0)
            std::abort();
    }
    BonusPack back;
    back.readJson(pack.toJson());
    if (back.name != pack.name || back.items.size() != pack.items.size() || back.day != pack.day ||
        back.chance != pack.chance)
        std::abort();
    return 0;
}
