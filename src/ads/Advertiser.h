#pragma once

#include "core/app/FactoryObject.h"

#include <string>

// The kinds of ad every show and availability call names; any other value is no kind.
enum class AdKind : int {
    Video = 0,
    Interstitial = 1,
    OfferWall = 2,
    BannerShow = 3,
    BannerHide = 4,
    Other = 5,
};

// The adapter of one ad network, made through the object factory by the network's name.
// The manager owns it and asks it only through these operations.
class Advertiser : public im::FactoryObject {
public:
    // The network name, used in statistics.
    virtual std::string getName() = 0;
    // First step after creation.
    virtual void init() { }
    // The application regained focus.
    virtual void onResume() { }
    // Second step after creation.
    virtual void start() { }

    virtual bool hasOther() { return false; }
    virtual void showOther() { }
    virtual bool hasOfferWall() { return false; }
    virtual void showOfferWall() { }
    // Reward earned in this network's offer wall and not yet credited; 0 or less: none.
    virtual long getOfferWallReward() { return 0; }
    // Marks that reward as credited.
    virtual void clearOfferWallReward() { }
    virtual bool hasVideo() { return false; }
    // The placement text says where the request came from.
    virtual void showVideo(const std::string& placement) { }
    virtual bool hasInterstitial() { return false; }
    virtual void showInterstitial() { }
    virtual bool hasBanner() { return false; }
    virtual void setBannerVisible(bool visible) { }
};
