// The ad questions a frame may ask (goal: under 2 µs for all of them, with no write to the
// configuration): whether a video is there, the needed ads, any offer wall of four
// installed ones, whether ads are on and whether a timed video may show, against scripted
// networks that have nothing.
#include "ads/PlatformAdvertisementManager.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"
#include "support/ScriptedAdvertiser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_AdFrameQueries(benchmark::State& state)
{
    testsupport::FakeDevice::install();
    Application application;
    Application::setInstance(&application);
    application.setDocumentsFolder("docs");
    application.createConfig();
    Config& config = *application.getConfig();
    testsupport::ScriptedAdvertiser::install();
    testsupport::FakeGameServices game;
    game.openedCount = 40;
    const char* walls[] = {"offertoro", "ironsrc", "fyber", "adgatemedia"};
    for (int i = 0; i < 4; ++i)
        config.setString("shop_bonus_" + std::to_string(i + 1),
                         std::string("{\"type\":\"custom\", \"class\":\"bonus_") + walls[i] + "\"}");
    config.setString("chance_offers", "{\"offertoro\":25,\"ironsrc\":25,\"fyber\":25,\"adgatemedia\":25}");
    config.setUInt("ad_enabled", 1);
    PlatformAdvertisementManager ads;
    AdvertisementManager::registerInstance(&ads);
    dispatchNamedEvent("event_config_file_update", nullptr);
    for (const char* wall : walls)
        ads.initAd(wall);
    ads.onFocus();
    const auto before = config.storedValues();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ads.isVideoAvailable());
        benchmark::DoNotOptimize(ads.getNeededAds());
        benchmark::DoNotOptimize(ads.hasAnyOfferWall());
        benchmark::DoNotOptimize(ads.updateAdsEnabled());
        benchmark::DoNotOptimize(ads.canShowTimedVideo());
    }
    state.counters["config_changed"] = config.storedValues() == before ? 0 : 1;
    Application::setInstance(nullptr);
    Device::setInstance(nullptr);
}
BENCHMARK(BM_AdFrameQueries);

} // namespace

BENCHMARK_MAIN();
