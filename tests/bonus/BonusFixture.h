#pragma once

#include "../goods/GoodsFixture.h"
#include "bonus/BonusChecker.h"
#include "bonus/BonusRegistration.h"
#include "bonus/OfferWallServices.h"

#include <map>
#include <string>
#include <vector>

// The ad manager as the handlers see it: walls, earned amounts and videos per network.
class FakeOfferWalls : public OfferWallServices {
public:
    FakeOfferWalls() { OfferWallServices::setInstance(this); }
    ~FakeOfferWalls() override { OfferWallServices::setInstance(nullptr); }

    void initAd(const std::string& network) override { initialised.push_back(network); }
    bool hasOfferWall(const std::string& network) override { return walls.count(network) != 0; }
    void showOfferWall(const std::string& network) override { shown.push_back(network); }
    int getOfferWallReward(const std::string& network) override
    {
        const auto found = earned.find(network);
        return found != earned.end() ? found->second : 0;
    }
    void clearOfferWallReward(const std::string& network) override
    {
        earned.erase(network);
        cleared.push_back(network);
    }
    bool isVideoAvailable() override { return video; }
    void showVideo(const std::string&) override { ++videosShown; }

    std::map<std::string, bool> walls;
    std::map<std::string, int> earned;
    std::vector<std::string> initialised, shown, cleared;
    bool video = false;
    int videosShown = 0;
};

// The goods of the goods tests, the handlers registered, and a hub that is the instance.
class BonusTest : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        loadGoods();
        registerBonusTypes();
        BonusChecker::resetInvitations();
        hub = BonusChecker::create();
    }

    void TearDown() override
    {
        BonusChecker::destroyInstance();
        GoodsTest::TearDown();
    }

    // A free bonus of the shop waiting for its check.
    void addPendingBonus(const std::string& id, const std::string& description)
    {
        config().setString(id, description);
        config().setString(id + "_state", "check");
    }

    BonusChecker* hub = nullptr;
};
