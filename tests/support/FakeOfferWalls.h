#pragma once

#include "bonus/OfferWallServices.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The ad manager as the bonus handlers see it, installed while it lives: walls, earned
// amounts and videos per network, or one answer for every network; records what was asked.
class FakeOfferWalls : public OfferWallServices {
public:
    FakeOfferWalls() { OfferWallServices::setInstance(this); }
    ~FakeOfferWalls() override { OfferWallServices::setInstance(nullptr); }
    FakeOfferWalls(const FakeOfferWalls&) = delete;
    FakeOfferWalls& operator=(const FakeOfferWalls&) = delete;

    void initAd(const std::string& network) override { initialised.push_back(network); }
    bool hasOfferWall(const std::string& network) override { return everyWall || walls.count(network) != 0; }
    void showOfferWall(const std::string& network) override { shown.push_back(network); }
    int getOfferWallReward(const std::string& network) override
    {
        const auto found = earned.find(network);
        return found != earned.end() ? found->second : everyEarned;
    }
    void clearOfferWallReward(const std::string& network) override
    {
        earned.erase(network);
        everyEarned = 0;
        cleared.push_back(network);
    }
    bool isVideoAvailable() override { return video; }
    void showVideo(const std::string&) override { ++videosShown; }

    std::map<std::string, bool> walls;
    bool everyWall = false;
    std::map<std::string, int> earned;
    // What a network without an entry in earned reports.
    int everyEarned = 0;
    std::vector<std::string> initialised, shown, cleared;
    bool video = false;
    int videosShown = 0;
};

} // namespace testsupport
