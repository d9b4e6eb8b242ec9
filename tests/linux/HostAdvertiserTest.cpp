// The host's stand-in ad networks: one per network name, never filled, never paying, never
// answering a video, and saying so once when made.
#include "linux/HostAdvertiser.h"
#include "ads/Advertiser.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/text/OfUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts how often one of the six ad replies below arrives, whichever it is. It listens from
// construction to destruction, so no registration outlives it.
class AnyEvent : public EventListener {
public:
    AnyEvent()
    {
        for (const char* name : {"event_ad_hint_return", "event_ad_glow_return", "event_ad_chest_result_ok",
                                 "event_ad_chest_result_fail", "event_ad_bonus_return", "event_ad_video_end"})
            listen(name);
    }
    ~AnyEvent() override { unlistenAll(); }
    bool processEvent(Event*) override
    {
        ++heard;
        return false;
    }
    int heard = 0;
};

TEST(HostAdvertiser, EachNetworkIsAStandInThatFillsAndPaysNothing)
{
    // Has to come first: createByName finds the networks in the registry that this fills.
    host::registerHostAdvertisers();
    ofSetLogLevel(OF_NOTICE);
    // Listens before the first network is made, so that a reply sent during init or start is
    // counted too.
    AnyEvent replies;
    for (const char* name :
         {"applovinmax", "tapjoy", "tabresearch", "adgatemedia", "fyber", "survata", "ironsrc", "adgem", "offertoro"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<Advertiser> network = createByName<Advertiser>(FactoryRegistry::instance(), name);
        ASSERT_NE(network, nullptr);
        EXPECT_EQ(network->getName(), name);
        testing::internal::CaptureStdout();
        network->init();
        network->start();
        const std::string log = testing::internal::GetCapturedStdout();
        // First and last position agree when the phrase is there once, but also when it is absent
        // and both are npos. The next check asks for the network's own line.
        EXPECT_EQ(log.find("has no service on this host"), log.rfind("has no service on this host"));
        EXPECT_NE(log.find(std::string("ads: network ") + name), std::string::npos) << log;
        EXPECT_FALSE(network->hasVideo() || network->hasInterstitial() || network->hasOfferWall() ||
                     network->hasBanner() || network->hasOther());
        EXPECT_EQ(network->getOfferWallReward(), 0);
        // Asked for although no video is offered; a reply to either call would raise the count
        // checked after the loop.
        network->showVideo("chest");
        network->showVideo("hint1");
    }
    ofSetLogLevel(OF_WARNING);
    EXPECT_EQ(replies.heard, 0);
    EXPECT_EQ(createByName<Advertiser>(FactoryRegistry::instance(), "nativex"), nullptr);
}

} // namespace
