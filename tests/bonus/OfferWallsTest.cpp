/*
 * Tests the offer wall handlers, the video offer and the box inviting to a wall against a fake ad
 * manager. The fake holds the amount earned per network and which walls are available, and records
 * what was initialised, shown and cleared; handlers reach it through the shared OfferWallServices
 * instance. An entry's state in config is "check" while a reward is awaited and is emptied once it
 * is credited.
 */
#include "BonusFixture.h"

#include "bonus/BonusHandler.h"
#include "bonus/MessageBoxOffers.h"
#include "bonus/OfferWallHandler.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/BonusPack.h"
#include "render/widgets/ZButton.h"

#include <memory>

namespace {

using testsupport::EventRecorder;

class WallsTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        g_checkOutcome = {};
    }
    // One check of the entry by a new handler of the class.
    CheckOutcome check(const std::string& className, const std::string& entry = "{}")
    {
        g_checkOutcome = {};
        std::unique_ptr<BonusHandler> handler = createBonusHandler(className);
        EXPECT_NE(handler, nullptr) << className;
        // EXPECT_NE lets the function go on, and an ASSERT cannot be used where a value is
        // returned, so this return keeps a null handler from being used.
        if (handler == nullptr)
            return g_checkOutcome;
        handler->init(Json(entry));
        handler.release()->check("shop_bonus_1", &recordCheck);
        return g_checkOutcome;
    }
    FakeOfferWalls walls;
};

TEST_F(WallsTest, AnEarnedRewardIsCreditedOnceAndTheNetworkReset)
{
    walls.earned["ironsrc"] = 250;
    config().setString("shop_bonus_1_state", "check");
    const CheckOutcome done = check("bonus_ironsrc");
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.result, 0);
    EXPECT_EQ(done.mana, 250);
    EXPECT_EQ(done.message, "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS");
    // Clearing the network is what stops a second payment: the next check finds no amount left and
    // answers 1.
    EXPECT_EQ(walls.cleared, std::vector<std::string>{"ironsrc"});
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "");
    EXPECT_EQ(check("bonus_ironsrc").result, 1) << "collected: nothing more";
}

// A reported amount below 1 is nothing yet for every network, those that credit any amount
// other than 0 included: a negative reward would take mana away.
TEST_F(WallsTest, NothingYetBelowOneForEveryNetwork)
{
    // Each name serves twice, as the fake's key and as the end of the class name. The state must
    // stay "check" so that the entry goes on waiting for a real reward.
    for (const char* network : {"tabresearch", "adgatemedia", "fyber", "survata", "ironsrc", "adgem", "offertoro"}) {
        for (const int reported : {0, -5}) {
            walls.earned[network] = reported;
            config().setString("shop_bonus_1_state", "check");
            const CheckOutcome done = check(std::string("bonus_") + network);
            EXPECT_EQ(done.result, 1) << network << " " << reported;
            EXPECT_TRUE(walls.cleared.empty()) << network;
            EXPECT_EQ(config().getString("shop_bonus_1_state"), "check") << network;
        }
    }
}

TEST_F(WallsTest, SurveysAreMultiplied)
{
    struct Case {
        const char* multiplier;
        int mana;
    };
    // 3 earned become 15 by default, a factor of 5. A multiplier of "0" still pays 3, so it acts
    // as 1, and "2" pays 6. The default has to run first, since the setting stays in config once
    // written.
    for (const Case& c : {Case{nullptr, 15}, Case{"0", 3}, Case{"2", 6}}) {
        if (c.multiplier != nullptr)
            config().setString("survata_multiplier", c.multiplier);
        // Set anew for each case, because the credit before it reset the network.
        walls.earned["survata"] = 3;
        EXPECT_EQ(check("bonus_survata").mana, c.mana) << (c.multiplier ? c.multiplier : "default");
    }
}

TEST_F(WallsTest, RowsTextsAvailabilityAndOpening)
{
    std::unique_ptr<BonusHandler> tap = createBonusHandler("bonus_tabresearch");
    tap->init(Json(R"({"text":"T"})"));
    EXPECT_EQ(tap->getMessage(), "SHOP_BONUS_BTN_VIEWOFFERS");
    EXPECT_EQ(tap->getBonus(true)->text, "T");
    EXPECT_TRUE(walls.initialised.empty()) << "TapResearch registers no network";
    EXPECT_FALSE(tap->isAvailable());

    std::unique_ptr<BonusHandler> iron = createBonusHandler("bonus_ironsrc");
    iron->init(Json("{}"));
    EXPECT_EQ(walls.initialised, std::vector<std::string>{"ironsrc"});
    // The argument says whether a text is required: with true a pack without text comes back as
    // null, with false it is returned.
    EXPECT_EQ(iron->getBonus(true), nullptr) << "no text, and one was asked for";
    EXPECT_EQ(iron->getBonus(false)->stat, "ironsrc_offer");
    walls.walls["ironsrc"] = true;
    EXPECT_TRUE(iron->isAvailable());
    iron->open("shop_bonus_3");
    EXPECT_EQ(config().getString("shop_bonus_3_state"), "check");
    EXPECT_EQ(walls.shown, std::vector<std::string>{"ironsrc"});
    // Opening makes an entry pending only if its text is stored in config. None was set for this
    // one, while the video test below stores one and expects it to be pending.
    EXPECT_EQ(hub->pending().count("shop_bonus_3"), 0u) << "no entry text: nothing to load";
}

TEST_F(WallsTest, TheVideoOfferNeverCreditsAndKeepsItsEntryWaiting)
{
    EventRecorder events({"event_ads_action_static"});
    std::unique_ptr<BonusHandler> video = createBonusHandler("bonus_fakevideooffer");
    video->init(Json("{}"));
    EXPECT_FALSE(video->isAvailable());
    walls.video = true;
    EXPECT_TRUE(video->isAvailable());
    config().setString("shop_bonus_1", R"({"type":"custom","class":"bonus_fakevideooffer"})");
    video->open("shop_bonus_1");
    EXPECT_EQ(walls.videosShown, 1);
    EXPECT_EQ(events.count("event_ads_action_static"), 1);
    // -1 is neither a credit nor "nothing yet", and the state that opening set to "check" is left
    // alone.
    EXPECT_EQ(check("bonus_fakevideooffer").result, -1);
    EXPECT_EQ(config().getString("shop_bonus_1_state"), "check");
    EXPECT_EQ(hub->pending().count("shop_bonus_1"), 1u);
}

TEST_F(WallsTest, WithoutAdManagerNothingIsAvailableAndNothingEarned)
{
    OfferWallServices::setInstance(nullptr);
    std::unique_ptr<BonusHandler> iron = createBonusHandler("bonus_ironsrc");
    iron->init(Json("{}"));
    EXPECT_FALSE(iron->isAvailable());
    EXPECT_EQ(check("bonus_ironsrc").result, 1);
    // The instance is shared, so the fake goes back in before the fixture is torn down.
    OfferWallServices::setInstance(&walls);
}

TEST_F(WallsTest, TheInvitationWaitsAMinuteThenItsDurationAndAnAvailableWall)
{
    // The activation time is not tied to any box object, so one left from before must be dropped
    // ahead of markActive().
    MessageBoxOffers::clearActivation();
    config().setUInt("message_box_offers_enable", 1);
    MessageBoxOffers::markActive();
    clock.advance(59'000);
    MessageBoxOffers::checkShow();
    EXPECT_TRUE(services.boxes.empty()) << "not in the first minute";
    clock.advance(1'000);
    MessageBoxOffers::checkShow();
    EXPECT_TRUE(services.boxes.empty()) << "no wall to offer";
    // The try without a wall must not be stored as a showing, or the day's wait would begin and
    // the next call could not show the box.
    EXPECT_EQ(config().getLong("last_active_time_mbo"), 0);
    walls.walls["ironsrc"] = true;
    MessageBoxOffers::checkShow();
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(services.boxes[0]->getXmlFile(), MessageBoxOffers::kTemplate);
    // 86,399 seconds after the box was shown is one second short of a day; the further second
    // below completes it.
    clock.advance(86'399'000);
    MessageBoxOffers::checkShow();
    EXPECT_EQ(services.boxes.size(), 1u) << "once a day";
    clock.advance(1'000);
    MessageBoxOffers::checkShow();
    EXPECT_EQ(services.boxes.size(), 2u);
    config().setUInt("message_box_offers_enable", 0);
    // A full day has passed again and the wall is still there, so only the switch holds the box
    // back.
    clock.advance(86'400'000);
    MessageBoxOffers::checkShow();
    EXPECT_EQ(services.boxes.size(), 2u) << "switched off";
}

TEST_F(WallsTest, OnlyTheInvitationsContinueOpensTheWall)
{
    // The list of shown walls is not cleared between the two, so a size still at 1 after "close"
    // means that button opened nothing.
    for (const char* name : {"continue", "close"}) {
        MessageBoxOffers box;
        ZButton button(name);
        box.onButtonClicked(&button);
        EXPECT_EQ(walls.shown.size(), 1u) << name << ": the wall once, by continue";
    }
    EXPECT_EQ(walls.shown, std::vector<std::string>{"ironsrc"});
}

} // namespace
