// The bonus hub: one pass over 20 pending offer-wall bonuses that have earned nothing yet, as a
// trigger event starts it (goal: under 50 µs). Files are served by the in-memory test device.
#include "bonus/BonusChecker.h"
#include "bonus/BonusRegistration.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/time/Clock.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsRegistration.h"
#include "support/FakeDevice.h"
#include "support/FakeOfferWalls.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_BonusHubPassOver20Pending(benchmark::State& state)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.addFilesFrom(VY_RESOURCES_DIR "/shop", "shop");
    Application application;
    Application::setInstance(&application);
    application.setDocumentsFolder("docs");
    application.createConfig();
    registerGoodsTypes();
    registerBonusTypes();
    CommodityManager manager;
    CommodityManager::setInstance(&manager);
    manager.loadAll("shop");
    // Walls that are up and report nothing earned: every check answers "nothing yet".
    testsupport::FakeOfferWalls walls;
    walls.everyWall = true;
    const char* const classes[] = {"bonus_ironsrc", "bonus_fyber", "bonus_survata", "bonus_offertoro"};
    for (int i = 1; i <= 20; ++i) {
        const std::string id = "shop_bonus_" + std::to_string(i);
        application.getConfig()->setString(id, std::string("{\"type\":\"custom\",\"class\":\"") + classes[i % 4] +
                                                   "\",\"text\":\"Offers\"}");
        application.getConfig()->setString(id + "_state", "check");
    }
    ManualClock clock;
    auto hub = std::unique_ptr<BonusChecker>(BonusChecker::create());
    hub->checkPendingBonuses();
    if (hub->pending().size() != 20)
        state.SkipWithError("the 20 entries are not pending");
    for (auto _ : state) {
        clock.advance(1000); // a pass runs once a second has gone by since the last entry came
        dispatchNamedEvent("event_application_return", nullptr);
    }
    state.counters["pending"] = static_cast<double>(hub->pending().size());
    hub.reset();
    CommodityManager::setInstance(nullptr);
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}
BENCHMARK(BM_BonusHubPassOver20Pending)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
