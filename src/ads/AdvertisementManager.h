#pragma once

#include "ads/Advertiser.h"
#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Config;

// Decides when the game shows an ad and through which network: keeps the network adapters,
// reads the mediation settings, counts failed reactions toward interstitials, draws offer
// walls by quota and reports every ad action. Nothing shows before the first configuration
// from the game server has been applied. The platform subclass supplies the rules.
class AdvertisementManager : public EventListener, public DialogDelegate {
public:
    struct OfferWeight {
        std::string name;
        float chance = 0.0f;
        std::uint64_t remaining = 0;
    };

    AdvertisementManager();
    ~AdvertisementManager() override;
    AdvertisementManager(const AdvertisementManager&) = delete;
    AdvertisementManager& operator=(const AdvertisementManager&) = delete;

    // The process-wide instance: the first one registered, until it is destroyed.
    static AdvertisementManager* instance();
    static void registerInstance(AdvertisementManager* manager);

    bool processEvent(Event* event) override;
    // True when this call did the setup (only the first does).
    virtual bool setup();
    // Reads the mediation selection for the device's country.
    virtual void setupAds();
    // The application regained focus.
    virtual void onFocus();
    virtual void resumeAdvertisers();
    virtual void initDefaultNetworks() = 0;

    virtual long getOfferWallReward(const std::string& network);
    virtual void clearOfferWallReward(const std::string& network);
    virtual bool hasBanner();
    virtual void setBannerVisible(bool visible);
    // Cached for 3 s.
    virtual bool isVideoAvailable();
    // Dispatches "event_last_ad_show" when a video was shown.
    virtual bool showVideo(const std::string& placement);
    // The empty network asks every adapter.
    virtual bool hasOfferWall(const std::string& network);
    virtual void showOfferWall(const std::string& network);
    virtual bool hasInterstitial();
    virtual void showInterstitial();
    virtual void showOther();
    virtual bool show(AdKind kind, const std::string& network, const std::string& placement);
    virtual bool hasConfig();
    // Ads are on: no purchase stopped them, the no-ads good is not bought, "ad_enabled".
    virtual bool updateAdsEnabled();
    void dialogClosed(Dialog* dialog, unsigned tag) override;
    virtual bool canCountInterstitial() = 0;
    virtual bool canShowTimedVideo() = 0;
    virtual bool hasOpenedOver28() = 0;

    // Creates, starts and keeps the adapter registered in the factory under the name.
    bool initAd(const std::string& network);
    void buildOfferWeights();
    // The offer walls still in this cycle's quota; a new cycle when none is.
    std::map<int, OfferWeight> getOfferWeights();
    bool hasAnyOfferWall();
    void showRandomOfferWall();
    // 0 rewarded videos, 1 offer walls.
    int getNeededAds();
    bool hasAd(AdKind kind, const std::string& network);
    void showTimedVideo(const std::string& intervalKey);
    void countInterstitialReaction();

    // Asked before the offer or video choice, so that a reward earned in a wall is looked
    // for on return; set by the bonus hub.
    void setPendingBonusCheck(std::function<void()> check) { m_pendingBonusCheck = std::move(check); }

    bool isSetupDone() const { return m_setupDone; }
    bool adsEnabled() const { return m_adsEnabled; }
    bool interstitialsAllowed() const { return m_interstitialsAllowed; }
    std::uint64_t interstitialReactionCount() const { return m_interstitialReactionCount; }
    const std::string& mediationNetworks() const { return m_mediationNetworks; }
    const std::string& mediationPriorities() const { return m_mediationPriorities; }
    const std::vector<std::string>& mediationNetworkList() const { return m_mediationNetworkList; }
    const std::vector<float>& mediationPriorityList() const { return m_mediationPriorityList; }
    const std::map<int, OfferWeight>& offerWeights() const { return m_offerWeights; }

protected:
    Config* config();
    virtual void onReturnToGameFromReaction(Event* event) = 0;
    void onApplicationReturn(Event* event);
    void onReaction(Event* event);
    void onEventLayoutDidChange(Event* event);
    void onDialogShow(Event* event);
    void onOfferButton();
    void sendAdStat(AdKind kind, const std::string& network);
    bool hasOpenedOver(std::uint32_t count);

    bool m_setupDone = false;
    bool m_focusBeforeSetup = false;
    bool m_isTablet = false;

private:
    Advertiser* findAdvertiser(const std::string& network) const;
    // Gives every wall its quota again once all are spent; true when it did.
    bool startCycleIfSpent();
    static bool askAvailable(Advertiser& advertiser, AdKind kind);
    static void callShow(Advertiser& advertiser, AdKind kind, const std::string& placement);

    std::map<int, OfferWeight> m_offerWeights;
    std::map<std::string, std::unique_ptr<Advertiser>> m_advertisersByName;
    std::vector<Advertiser*> m_advertisers;
    std::string m_mediationNetworks;
    std::string m_mediationPriorities;
    std::vector<std::string> m_mediationNetworkList;
    std::vector<float> m_mediationPriorityList;
    unsigned long m_maxPercentMultiMediations = 0;
    bool m_adsEnabled = false;
    std::string m_lastLayoutName;
    std::uint64_t m_interstitialReactionCount = 0;
    bool m_interstitialsAllowed = true;
    std::int64_t m_videoCheckTime = 0;
    bool m_videoChecked = false;
    bool m_videoAvailable = false;
    std::function<void()> m_pendingBonusCheck;
};
