// Arbitrary bytes as the partner app's offer list, as its partner layer sends it: the list
// is read or refused, never crashes; it comes out sorted by id, highest first, and gives at
// most 5 mana a list (the daily gift; the in-app bonus waits for a purchase).
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "goods/partner/DigitalStartHandler.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
        auto* device = static_cast<testsupport::FakeDevice*>(Device::instance());
        device->setFile("shop/commodities.xml", "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/>"
                                                "<Commodity name=\"hint2\"/><Commodity name=\"hint3\"/></Commodities>");
        made->readCommodities("shop/commodities.xml");
        return made;
    }();
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Commodity* mana = registry().getCommodity("mana");
    DigitalStartHandler& handler = DigitalStartHandler::instance();
    handler.reset();
    if (Config* config = Application::instance()->getConfig())
        config->setULong("68920_LTTA", 0);
    const std::uint64_t before = mana->getFreeAmount();
    std::string text(reinterpret_cast<const char*>(data), size);
    dispatchNamedEvent(DigitalStartHandler::kUpdateOffersEvent, DigitalStartHandler::partnerLayer(), &text);
    const auto& offers = handler.getOffers();
    for (std::size_t i = 1; i < offers.size(); ++i)
        if (offers[i - 1].id < offers[i].id)
            std::abort();
    if (mana->getFreeAmount() > before + 5)
        std::abort();
    return 0;
}
