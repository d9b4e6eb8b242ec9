#pragma once

#include <string>

// What the bonus handlers ask of the ad manager, per network name. Installed by the ads side
// while its manager lives; with none installed there is no manager: no wall, no video, and
// every earned reward reads 0.
class OfferWallServices {
public:
    virtual ~OfferWallServices() = default;

    // The installed manager, or null. Not owned.
    static OfferWallServices* instance();
    static void setInstance(OfferWallServices* services);

    // Creates and sets up the network's adapter when it is not there yet.
    virtual void initAd(const std::string& network) = 0;
    virtual bool hasOfferWall(const std::string& network) = 0;
    virtual void showOfferWall(const std::string& network) = 0;
    // Earned and not yet collected; 0 without an adapter or with the ads off.
    virtual int getOfferWallReward(const std::string& network) = 0;
    virtual void clearOfferWallReward(const std::string& network) = 0;
    // A rewarded video of any network is ready, and showing one.
    virtual bool isVideoAvailable() = 0;
    virtual void showVideo(const std::string& placement) = 0;
};
