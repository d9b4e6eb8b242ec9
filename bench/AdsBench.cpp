// The ad questions a frame asks through the device (goal: under 2 µs, with no write to the
// configuration): whether a video is there, the needed ads, any offer wall of four installed
// ones, and the offer-wall invitation's check; and apart, the rules asked when a screen
// changes or the player comes back (whether ads are on, a timed video, a video after a
// reaction). Against scripted networks that have nothing.
#include "ads/PlatformAdvertisementManager.h"
#include "bonus/AdManagerOfferWalls.h"
#include "bonus/MessageBoxOffers.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "support/FakeDevice.h"
#include "support/FakeGameServices.h"
#include "support/ScriptedAdvertiser.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct World {
    World()
    {
        testsupport::FakeDevice::install();
        Application::setInstance(&application);
        application.setDocumentsFolder("docs");
        application.createConfig();
        Config& config = *application.getConfig();
        testsupport::ScriptedAdvertiser::install();
        game.openedCount = 40;
        const char* walls[] = {"offertoro", "ironsrc", "fyber", "adgatemedia"};
        for (int i = 0; i < 4; ++i)
            config.setString("shop_bonus_" + std::to_string(i + 1),
                             std::string("{\"type\":\"custom\", \"class\":\"bonus_") + walls[i] + "\"}");
        config.setString("chance_offers", "{\"offertoro\":25,\"ironsrc\":25,\"fyber\":25,\"adgatemedia\":25}");
        config.setUInt("ad_enabled", 1);
        // The invitation is on and due, so each frame's check goes as far as asking for the wall.
        config.setUInt("message_box_offers_enable", 1);
        config.setString("message_box_offers_name", "ironsrc");
        OfferWallServices::setInstance(&offerWalls);
        AdvertisementManager::registerInstance(&ads);
        dispatchNamedEvent("event_config_file_update", nullptr);
        for (const char* wall : walls)
            ads.initAd(wall);
        ads.onFocus();
    }
    Config& config() { return *application.getConfig(); }

    Application application;
    testsupport::FakeGameServices game;
    PlatformAdvertisementManager ads;
    AdManagerOfferWalls offerWalls;
};

World& world()
{
    static World made;
    return made;
}

void BM_AdFrameQueries(benchmark::State& state)
{
    World& w = world();
    const auto before = w.config().storedValues();
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.ads.isVideoAvailable());
        benchmark::DoNotOptimize(w.ads.getNeededAds());
        benchmark::DoNotOptimize(w.ads.hasAnyOfferWall());
        MessageBoxOffers::checkShow();
    }
    state.counters["config_changed"] = w.config().storedValues() == before ? 0 : 1;
}
BENCHMARK(BM_AdFrameQueries);

void BM_AdRuleChecks(benchmark::State& state)
{
    World& w = world();
    const auto before = w.config().storedValues();
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.ads.updateAdsEnabled());
        benchmark::DoNotOptimize(w.ads.canShowTimedVideo());
        benchmark::DoNotOptimize(w.ads.canShowVideoAfterReaction());
    }
    state.counters["config_changed"] = w.config().storedValues() == before ? 0 : 1;
}
BENCHMARK(BM_AdRuleChecks);

} // namespace

BENCHMARK_MAIN();
