#pragma once

#include "ads/Advertiser.h"
#include "ads/VideoReply.h"
#include "core/app/FactoryRegistry.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// What a scripted network has and does; tests change it between calls.
struct AdScript {
    // How a shown video ends: watched to the end, closed early, or failed to play (the
    // network then has no video until the test fills it again).
    enum class VideoEnd { Reward, Close, Error };

    bool video = false;
    bool interstitial = false;
    bool offerWall = false;
    bool banner = false;
    bool other = false;
    VideoEnd videoEnd = VideoEnd::Reward;
    long offerWallReward = 0;
    // Every call the manager made, in order ("showVideo hint1", "setBannerVisible 1", ...).
    std::vector<std::string> calls;
};

// An ad network whose answers come from its script, looked up by network name.
class ScriptedAdvertiser : public Advertiser {
public:
    static constexpr std::array<const char*, 10> kNetworks = {"applovinmax", "tapjoy", "presage", "ironsrc",
                                                              "offertoro",   "fyber",  "survata", "adgatemedia",
                                                              "tabresearch", "adgem"};

    explicit ScriptedAdvertiser(std::string network) : m_network(std::move(network)) { }

    // The scripts by network name; cleared by each test that installs the adapters.
    static std::map<std::string, AdScript>& scripts()
    {
        static std::map<std::string, AdScript> all;
        return all;
    }
    // Registers a scripted adapter under every name of kNetworks, with empty scripts (no
    // fill anywhere).
    static void install()
    {
        scripts().clear();
        registerAll(std::make_index_sequence<kNetworks.size()>());
    }

    std::string getName() override { return m_network; }
    void init() override { log("init"); }
    void onResume() override { log("onResume"); }
    void start() override { log("start"); }
    bool hasOther() override { return script().other; }
    void showOther() override { log("showOther"); }
    bool hasOfferWall() override { return script().offerWall; }
    void showOfferWall() override { log("showOfferWall"); }
    long getOfferWallReward() override { return script().offerWallReward; }
    void clearOfferWallReward() override
    {
        log("clearOfferWallReward");
        script().offerWallReward = 0;
    }
    bool hasVideo() override { return script().video; }
    void showVideo(const std::string& placement) override
    {
        log("showVideo " + placement);
        switch (script().videoEnd) {
        case AdScript::VideoEnd::Reward:
            postVideoReply(placement, true);
            break;
        case AdScript::VideoEnd::Close:
            postVideoReply(placement, false);
            break;
        case AdScript::VideoEnd::Error:
            script().video = false;
            postVideoReply(placement, false);
            break;
        }
    }
    bool hasInterstitial() override { return script().interstitial; }
    void showInterstitial() override { log("showInterstitial"); }
    bool hasBanner() override { return script().banner; }
    void setBannerVisible(bool visible) override { log(visible ? "setBannerVisible 1" : "setBannerVisible 0"); }

private:
    template <std::size_t I> static std::unique_ptr<im::FactoryObject> make()
    {
        return std::make_unique<ScriptedAdvertiser>(kNetworks[I]);
    }
    template <std::size_t... I> static void registerAll(std::index_sequence<I...>)
    {
        (FactoryRegistry::instance().registerOnce(kNetworks[I], &make<I>), ...);
    }

    AdScript& script() { return scripts()[m_network]; }
    void log(const std::string& call) { script().calls.push_back(call); }

    std::string m_network;
};

} // namespace testsupport
