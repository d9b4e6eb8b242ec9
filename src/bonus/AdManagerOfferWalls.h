#pragma once

#include "bonus/OfferWallServices.h"

#include <string>

// The bonus handlers' questions answered by the running ad manager, looked up on each call:
// the host shell makes the manager on its own schedule, and without one nothing is available
// and nothing is earned.
class AdManagerOfferWalls : public OfferWallServices {
public:
    void initAd(const std::string& network) override;
    bool hasOfferWall(const std::string& network) override;
    void showOfferWall(const std::string& network) override;
    int getOfferWallReward(const std::string& network) override;
    void clearOfferWallReward(const std::string& network) override;
    bool isVideoAvailable() override;
    void showVideo(const std::string& placement) override;
};
