// The device's ad questions answered from the ad manager the host shell makes, and the
// device queries the ads add, answering as the ones they stand beside.
#include "ads/PlatformAdvertisementManager.h"
#include "app/AppDeviceServices.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/time/Clock.h"
#include "support/FakeApplicationServices.h"
#include "support/FakeDevice.h"
#include "support/ScriptedAdvertiser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The fixture owns the application, the services and the manager, while the device and the
// advertiser's scripts live outside it. What is handed to those outsiders is therefore a plain
// pointer to a member here, and has to be taken back before the members die.
class AppAdAnswers : public testing::Test {
protected:
    void SetUp() override
    {
        device = &testsupport::FakeDevice::install();
        Application::setInstance(&application);
        application.setServices(&appServices);
        application.setDocumentsFolder("docs");
        application.createConfig();
        device->setServices(&services);
        testsupport::ScriptedAdvertiser::install();
    }
    void TearDown() override
    {
        // The manager goes while the application and the device are still installed. Only then is
        // the device parted from the services, which are a member of this fixture and end with it.
        manager.reset();
        device->setServices(nullptr);
        Application::setInstance(nullptr);
        Device::setInstance(nullptr);
    }
    testsupport::AdScript& applovin() { return testsupport::ScriptedAdvertiser::scripts()["applovinmax"]; }

    ManualClock clock;
    testsupport::FakeDevice* device = nullptr;
    Application application;
    testsupport::FakeApplicationServices appServices;
    AppDeviceServices services{application};
    std::unique_ptr<PlatformAdvertisementManager> manager;
};

TEST_F(AppAdAnswers, NoManagerAnswersNo)
{
    EXPECT_FALSE(device->hasVideoAvail());
    EXPECT_FALSE(device->hasNeededAdsAvail());
    EXPECT_EQ(device->query("hasVideoAvail"), "false");
}

TEST_F(AppAdAnswers, TheManagersAnswersReachTheDevice)
{
    manager = std::make_unique<PlatformAdvertisementManager>();
    AdvertisementManager::registerInstance(manager.get());
    dispatchNamedEvent("event_config_file_update", nullptr);
    applovin().video = true;
    applovin().banner = true;
    EXPECT_TRUE(device->hasVideoAvail());
    EXPECT_EQ(device->query("hasVideoAvail"), "true");
    // The script has a video and a banner ready, yet the answer is no until the setting names
    // video. The script stays the same between the two checks, so the setting alone turns the
    // answer.
    EXPECT_FALSE(device->hasNeededAdsAvail()) << "offer walls are the needed ads by default";
    application.getConfig()->setString("needed_ads", "video");
    EXPECT_TRUE(device->hasNeededAdsAvail());
    device->askAdvertisementManager(true);
    // Only the latest recorded call is compared, since earlier steps may have left calls of their
    // own; true arrives as 1 and false as 0.
    EXPECT_EQ(applovin().calls.back(), "setBannerVisible 1");
    device->askAdvertisementManager(false);
    EXPECT_EQ(applovin().calls.back(), "setBannerVisible 0");
}

TEST_F(AppAdAnswers, TheNoAdsQueryFollowsTheStoresPrice)
{
    // Three states in order: no product in the store, a priced product, and the same product with
    // the bought flag set. The last is false although the price is still listed.
    EXPECT_EQ(device->query("isNoAdsInappVisible"), "false");
    appServices.products["noads"] = Device::InAppItem{"noads", "$2.99", "No Ads"};
    EXPECT_EQ(device->query("isNoAdsInappVisible"), "true");
    application.getConfig()->setUInt("ad_inapp_bought", 1);
    EXPECT_EQ(device->query("isNoAdsInappVisible"), "false");
}

TEST_F(AppAdAnswers, TheAdsDeviceQueriesAnswerAsTheirNeighbours)
{
    // Each pair is compared with itself rather than with a fixed value, so the fake device may
    // change its answer as long as both queries change together.
    EXPECT_EQ(device->hasVideoPlayback(), device->canPlayVideo(""));
    EXPECT_EQ(device->canQueryInstalledApps(), device->canDetectInstalledApps());
    for (const char* link : {"facebook", "review", "anything"})
        EXPECT_EQ(device->resolveNamedLink(link), device->openNamedLink(link)) << link;
}

} // namespace
