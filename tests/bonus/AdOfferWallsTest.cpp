/*
 * Drives bonus handlers through the offer wall adapter down to a real advertisement manager whose
 * networks are scripted, so a test sees both a handler's answer and the network calls behind it. A
 * test makes the manager, scripts what a network offers or has earned, then asks a handler and
 * counts the recorded calls. The manager is made before the handler, because a handler's init
 * registers its network there. The adapter is the installed wall service from SetUp until TearDown
 * takes it out again.
 */
#include "BonusFixture.h"

#include "ads/PlatformAdvertisementManager.h"
#include "bonus/AdManagerOfferWalls.h"
#include "bonus/BonusHandler.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "support/FakeGameServices.h"
#include "support/ScriptedAdvertiser.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AdScript;
using testsupport::ScriptedAdvertiser;

// The handlers over the adapter, the adapter over a real manager whose networks are scripted.
class AdManagerWallsTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        ScriptedAdvertiser::install();
        OfferWallServices::setInstance(&adapter);
    }
    void TearDown() override
    {
        // The service holds a plain pointer to the adapter member, so it is withdrawn before the
        // manager and then the fixture go.
        OfferWallServices::setInstance(nullptr);
        ads.reset();
        BonusTest::TearDown();
    }

    // Made as the host shell makes it; started by the server's first configuration.
    void makeManager(bool started)
    {
        ads = std::make_unique<PlatformAdvertisementManager>();
        AdvertisementManager::registerInstance(ads.get());
        if (started)
            dispatchNamedEvent("event_config_file_update", nullptr);
    }
    static AdScript& network(const std::string& name) { return ScriptedAdvertiser::scripts()[name]; }
    static int calls(const std::string& name, const std::string& call)
    {
        const std::vector<std::string>& all = network(name).calls;
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }
    std::unique_ptr<BonusHandler> handler(const std::string& className)
    {
        std::unique_ptr<BonusHandler> made = createBonusHandler(className);
        EXPECT_NE(made, nullptr) << className;
        if (made != nullptr)
            made->init(Json("{}"));
        return made;
    }
    CheckOutcome check(const std::string& className)
    {
        // Back to result 99 and no calls, so a check that does not call back cannot pass with the
        // previous answer.
        g_checkOutcome = {};
        std::unique_ptr<BonusHandler> made = handler(className);
        // Ownership goes with the call: recordCheck deletes the handler it is given, and keeping
        // it here would delete it twice.
        if (made != nullptr)
            made.release()->check("shop_bonus_1", &recordCheck);
        return g_checkOutcome;
    }

    testsupport::FakeGameServices game;
    AdManagerOfferWalls adapter;
    std::unique_ptr<PlatformAdvertisementManager> ads;
};

TEST_F(AdManagerWallsTest, AFilledWallIsOfferedShownAndItsRewardCreditedOnce)
{
    makeManager(true);
    network("ironsrc").offerWall = true;
    std::unique_ptr<BonusHandler> iron = handler("bonus_ironsrc");
    EXPECT_EQ(calls("ironsrc", "init"), 1) << "the handler registers its network with the manager";
    EXPECT_TRUE(iron->isAvailable());
    iron->open("shop_bonus_1");
    EXPECT_EQ(calls("ironsrc", "showOfferWall"), 1);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");

    EXPECT_EQ(check("bonus_ironsrc").result, 1) << "nothing earned yet";
    network("ironsrc").offerWallReward = 250;
    const CheckOutcome paid = check("bonus_ironsrc");
    EXPECT_EQ(paid.result, 0);
    EXPECT_EQ(paid.mana, 250);
    EXPECT_EQ(calls("ironsrc", "clearOfferWallReward"), 1);
    EXPECT_EQ(network("ironsrc").offerWallReward, 0);
    // Three checks, three new handlers: 1 while the reward is 0, 0 with mana 250, then 1 again,
    // because paying cleared the network's own count. Without that clear, the third check would
    // pay 250 once more.
    EXPECT_EQ(check("bonus_ironsrc").result, 1) << "collected: nothing more";
}

struct NoWallCase {
    const char* label;
    bool manager;
    bool started;
    bool filled;
    // What a check of an earned 250 answers: 0 credited, 1 nothing yet.
    int checked;
};

// The host's stand-in networks never fill, yet what a network reports as earned is still
// paid; before the server's configuration the manager answers nothing, and without a manager
// there is nothing to ask.
const NoWallCase kNoWallCases[] = {
    {"no fill", true, true, false, 0},
    {"before the configuration", true, false, true, 1},
    {"no manager", false, false, true, 1},
};

TEST_F(AdManagerWallsTest, NoWallWithoutFillAndNoEarningsWithoutAStartedManager)
{
    for (const NoWallCase& c : kNoWallCases) {
        SCOPED_TRACE(c.label);
        // The first row leaves a clearOfferWallReward call behind; new scripts keep it out of the
        // zero count the next two rows expect.
        ScriptedAdvertiser::install();
        ads.reset();
        if (c.manager)
            makeManager(c.started);
        network("ironsrc").offerWall = c.filled;
        network("ironsrc").offerWallReward = 250;
        std::unique_ptr<BonusHandler> iron = handler("bonus_ironsrc");
        EXPECT_FALSE(iron->isAvailable());
        EXPECT_EQ(check("bonus_ironsrc").result, c.checked);
        EXPECT_EQ(calls("ironsrc", "clearOfferWallReward"), c.checked == 0 ? 1 : 0);
    }
}

TEST_F(AdManagerWallsTest, TheVideoOfferAsksTheManagersNetworks)
{
    makeManager(true);
    ASSERT_TRUE(ads->initAd("applovinmax"));
    std::unique_ptr<BonusHandler> video = handler("bonus_fakevideooffer");
    EXPECT_FALSE(video->isAvailable());
    network("applovinmax").video = true;
    // The clock counts in milliseconds, so this is three seconds.
    clock.advance(3'000);
    EXPECT_TRUE(video->isAvailable()) << "after the manager's cached answer ran out";
    video->open("shop_bonus_1");
    // Calls are counted by comparing whole strings, so the blank at the end belongs to the
    // recorded text.
    EXPECT_EQ(calls("applovinmax", "showVideo "), 1);
}

} // namespace
