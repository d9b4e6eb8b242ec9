// Arbitrary bytes as the server texts the ads read: the mediation list and priorities, the
// element windows, the offer-wall chances and free-bonus entries, and the video ads'
// description. Each is read into a default or refused with a log, never a crash.
#include "ads/AdMediation.h"
#include "ads/PlatformAdvertisementManager.h"
#include "ads/VideoAdManager.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "support/FakeDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)selectMediation(bytes, bytes, "ru");
    (void)selectMediation(bytes, "{\"applovinmax\":1.0}", "");
    (void)parseElementWindows(bytes);
    (void)VideoAdManager::parseDescription(bytes, "videoads/videoads.json");

    // One application for the run: each input sets the same keys again.
    static Application* application = [] {
        testsupport::FakeDevice::install();
        static Application made;
        Application::setInstance(&made);
        made.setDocumentsFolder("docs");
        made.createConfig();
        return &made;
    }();
    Config& config = *application->getConfig();
    config.setString("chance_offers", bytes);
    config.setString("shop_bonus_1", bytes);
    config.setString("shop_bonus_2", "{\"type\":\"custom\", \"class\":\"bonus_ironsrc\"}");
    config.setString("list_multi_mediations", bytes);
    config.setString("social_net_advertisers_weight", bytes);
    {
        PlatformAdvertisementManager ads;
        ads.setup();
        ads.onFocus();
        (void)ads.hasAnyOfferWall();
        ads.showRandomOfferWall();
        (void)ads.canShowTimedVideo();
        ads.showTimedVideo("social_net_advertisers_weight");
    }
    return 0;
}
