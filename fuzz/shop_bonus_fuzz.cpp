// Arbitrary bytes as the server's free-bonus entry "shop_bonus_1", waiting for its check: the
// hub reloads it, starts it by force and on the next second, and every handler named by it
// fills its row and checks; an earned amount comes from the input too. Never a crash, and the
// mana never goes down.
#include "bonus/BonusChecker.h"
#include "bonus/BonusHandler.h"
#include "bonus/BonusRegistration.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/time/Clock.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "support/FakeDevice.h"
#include "support/FakeGoodsServices.h"
#include "support/FakeOfferWalls.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Setup {
    Setup()
    {
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        registerGoodsTypes();
        registerBonusTypes();
        CommodityManager::setInstance(&manager);
        device->setFile("shop/commodities.xml",
                        "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/>"
                        "<BonusPack name=\"p\"><Commodity name=\"mana\" amount=\"5\"/></BonusPack></Commodities>");
        manager.readCommodities("shop/commodities.xml");
        walls.everyWall = true;
        walls.video = true;
    }

    testsupport::FakeDevice* device = nullptr;
    Application application;
    CommodityManager manager;
    testsupport::FakeGoodsServices services;
    // Every network reports the amount taken from the input's first bytes.
    testsupport::FakeOfferWalls walls;
    ManualClock clock;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    Config& config = *setup.application.getConfig();
    std::int32_t earned = 0;
    if (size >= sizeof earned) {
        std::memcpy(&earned, data, sizeof earned);
        data += sizeof earned;
        size -= sizeof earned;
    }
    const std::string entry(reinterpret_cast<const char*>(data), size);
    setup.walls.everyEarned = earned;
    setup.walls.initialised.clear();
    setup.walls.cleared.clear();
    config.setString("shop_bonus_1", entry);
    config.setString("shop_bonus_1_state", "check");
    Commodity* mana = setup.manager.getCommodity("mana");
    const std::uint64_t before = mana->getAmount();

    const std::unique_ptr<BonusChecker> hub(BonusChecker::create());
    hub->checkPendingBonuses();
    dispatchNamedEvent("event_force_check_bonus", nullptr);
    setup.clock.advance(1000);
    dispatchNamedEvent("event_application_return", nullptr);

    const Json description(entry);
    if (std::unique_ptr<BonusHandler> handler = createBonusHandler(description.get("class").toString())) {
        handler->init(description);
        (void)handler->isAvailable();
        (void)handler->getBonus(true);
        (void)handler->getButtonText();
        (void)handler->getDescription();
    }
    if (mana->getAmount() < before)
        std::abort();
    setup.services.boxes.clear();
    setup.services.queued.clear();
    return 0;
}
