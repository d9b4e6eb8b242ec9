/*
 * Checks the bonus_install handlers against a fake source of hand-made offers. A pick sets the
 * current offer shared by the handlers, opening marks that game as awaited, and a later check pays
 * for awaited games now installed and flags them as credited. The marks live in config under keys
 * built from the offer, while the fake source records what was opened, reported and locked.
 * Detection has to be on and a pick made before opening has any effect.
 */
#include "BonusFixture.h"

#include "bonus/BonusHandlerInstalledGame.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "support/FakeInstallOffers.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::EventRecorder;
using testsupport::FakeInstallOffers;

// Keys are joined to values by both = and :, and the parser has to take either. Reward and text
// apply only while there is no current offer.
constexpr char kEntry[] = R"({"class" = "bonus_install", "reward" : 100, "type" : "custom", "action" : "checked",)"
                          R"( "timeout": 0, "text": "100"})";

InstallOffer offer(const std::string& name, int reward)
{
    InstallOffer made;
    made.gameName = name;
    // The device is asked for this scheme, so "schemeA" in installedSchemes makes game A count as
    // installed.
    made.gamePlatformId = "scheme" + name;
    made.manaReward = reward;
    made.link = "https://store.example.org/" + name;
    made.platform = "ios";
    made.store = "appstore";
    made.gameType = "free";
    made.gameId = name;
    made.shopIcon = "/cache/promo_resources/" + name + ".png";
    return made;
}

class InstalledGameTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        g_checkOutcome = {};
        device->detectsInstalledApps = true;
        offers.offers = {offer("A", 10), offer("B", 20), offer("C", 30)};
    }
    std::unique_ptr<BonusHandler> handler()
    {
        std::unique_ptr<BonusHandler> made = createBonusHandler("bonus_install");
        EXPECT_NE(made, nullptr);
        made->init(Json(kEntry));
        return made;
    }
    CheckOutcome check()
    {
        // Cleared first so that a callback that never ran cannot pass off the previous outcome as
        // its own. The result is read straight after the call, so the callback must run within
        // check(). Result 0 means credited, 1 nothing yet.
        g_checkOutcome = {};
        handler().release()->check("shop_bonus_0", &recordCheck);
        return g_checkOutcome;
    }
    std::string current()
    {
        const InstallOffer* picked = BonusHandlerInstalledGame::currentOffer();
        return picked != nullptr ? picked->gameName : "none";
    }

    FakeInstallOffers offers;
};

TEST_F(InstalledGameTest, TheFlagsNameStorePlatformIdAndType)
{
    InstallOffer made = offer("42", 1);
    // The parts are store, platform, id and type, and only the prefix tells the two flags apart.
    // The reward is not part of the key, so changing it does not reopen a credited game.
    EXPECT_EQ(BonusHandlerInstalledGame::needInstallKey(made), "need_install_dappstore_ios_42_free");
    EXPECT_EQ(BonusHandlerInstalledGame::installedKey(made), "installed_dappstore_ios_42_free");
}

// Successive picks offer the games not installed in turn; installed or credited ones are
// passed over; a platform that cannot tell offers none.
TEST_F(InstalledGameTest, PicksGoRoundTheGamesNotInstalled)
{
    struct Case {
        const char* name;
        bool detects;
        std::vector<std::string> installed;
        std::vector<std::string> credited;
        std::vector<std::string> picks;
    };
    // The length of picks also sets how often a row picks. AllInstalled follows a row that ended
    // on A and still expects "none", so a pick that finds no game has to clear the old offer.
    const Case cases[] = {
        {"AllOpen", true, {}, {}, {"A", "B", "C", "A"}},
        {"OneInstalled", true, {"schemeB"}, {}, {"A", "C", "A"}},
        {"OneCredited", true, {}, {"C"}, {"A", "B", "A"}},
        {"AllInstalled", true, {"schemeA", "schemeB", "schemeC"}, {}, {"none", "none"}},
        {"CannotTell", false, {}, {}, {"none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The position lives in the source and outlasts a row; without the reset a row would start
        // wherever the last one stopped.
        offers.cursor = 0;
        device->detectsInstalledApps = c.detects;
        device->installedSchemes = {c.installed.begin(), c.installed.end()};
        // Clears the credits of the row before, or C would stay passed over in the rows that
        // follow OneCredited.
        for (const InstallOffer& each : offers.offers)
            config().setUInt(BonusHandlerInstalledGame::installedKey(each), 0);
        // The reward of 0 is only a filler: the key comes out the same as for the real offer.
        for (const std::string& name : c.credited)
            config().setUInt(BonusHandlerInstalledGame::installedKey(offer(name, 0)), 1);
        std::vector<std::string> picks;
        for (std::size_t i = 0; i < c.picks.size(); ++i) {
            BonusHandlerInstalledGame::pickCurrentOffer();
            picks.push_back(current());
        }
        EXPECT_EQ(picks, c.picks);
    }
}

// The pack follows the current offer; with none it takes the entry's reward and text.
TEST_F(InstalledGameTest, ThePackFollowsTheCurrentOffer)
{
    std::unique_ptr<BonusHandler> none = handler();
    EXPECT_FALSE(none->isAvailable());
    EXPECT_EQ(none->getBonus(false)->getAmount("mana"), 100);
    EXPECT_EQ(none->getBonus(false)->text, "100");
    EXPECT_EQ(none->getIconBox(), "");
    BonusHandlerInstalledGame::pickCurrentOffer();
    // A fresh handler made after the pick shows the offer's own 10 and its name in place of the
    // entry's 100.
    std::unique_ptr<BonusHandler> picked = handler();
    EXPECT_TRUE(picked->isAvailable());
    EXPECT_EQ(picked->getBonus(false)->getAmount("mana"), 10);
    EXPECT_EQ(picked->getBonus(false)->text, "10");
    EXPECT_EQ(picked->getBonus(false)->stat, "installed_game");
    EXPECT_EQ(picked->getDescription(), "A");
    EXPECT_EQ(picked->getIconBox(), "/cache/promo_resources/A.png");
    // The handler asks about the picture at each call, so one that was available can stop being
    // so.
    offers.allReady = false;
    EXPECT_FALSE(picked->isAvailable()) << "its picture not downloaded yet";
}

// Two games opened from the shop and installed before the next check: one credit of both,
// the later one's name as the header, two reports, both flagged; a game installed without
// being opened is never credited.
TEST_F(InstalledGameTest, OneCheckCreditsEveryOpenedGameInstalledSince)
{
    for (int i = 0; i < 2; ++i) {
        BonusHandlerInstalledGame::pickCurrentOffer();
        handler()->open("shop_bonus_0");
    }
    EXPECT_EQ(offers.opened, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(config().getString("shop_bonus_0_state"), "check");
    EXPECT_EQ(check().result, 1) << "nothing installed yet";
    // C is installed too but was never opened, so it must be neither paid nor flagged.
    device->installedSchemes = {"schemeA", "schemeB", "schemeC"};
    // Recording starts after the check that found nothing, so the one event belongs to the credit,
    // and two games cause only one.
    EventRecorder update({"event_shop_bonus_update_buttons"});
    const CheckOutcome done = check();
    EXPECT_EQ(done.result, 0);
    // 10 for A plus 20 for B. C alone would also pay 30, so the reported names and C's flag are
    // needed to tell the cases apart.
    EXPECT_EQ(done.mana, 30);
    EXPECT_EQ(done.message, "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS");
    EXPECT_EQ(offers.reported, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(update.names().size(), 1u);
    EXPECT_EQ(config().getString("shop_bonus_0_state"), "");
    EXPECT_TRUE(config().getBool("installed_dappstore_ios_B_free"));
    EXPECT_FALSE(config().getBool("installed_dappstore_ios_C_free"));
    EXPECT_EQ(check().result, 1) << "credited once";
}

TEST_F(InstalledGameTest, TheCreditNamesTheLaterGame)
{
    offers.offers = {offer("A", 10), offer("B", 20)};
    // Sets the awaited marks by hand in place of picking and opening each game.
    for (const InstallOffer& each : offers.offers)
        config().setUInt(BonusHandlerInstalledGame::needInstallKey(each), 1);
    device->installedSchemes = {"schemeA", "schemeB"};
    std::unique_ptr<BonusHandler> made = handler();
    g_checkOutcome = {};
    // A callback of its own, because the header has to be read while the handler still exists;
    // owned then deletes it. The header travels in the message field of the outcome.
    made.release()->check("shop_bonus_0", [](const std::string&, int result, const std::string&, BonusHandler* h) {
        std::unique_ptr<BonusHandler> owned(h);
        g_checkOutcome.result = result;
        g_checkOutcome.message = h->getBonus(false)->header;
        g_checkOutcome.mana = h->getBonus(false)->getAmount("mana");
    });
    EXPECT_EQ(g_checkOutcome.message, "B");
    EXPECT_EQ(g_checkOutcome.mana, 30);
}

// A game without a reward found alone: flagged and reported, but nothing is paid yet.
TEST_F(InstalledGameTest, AnInstalledGameWithoutRewardPaysNothing)
{
    offers.offers = {offer("Z", 0)};
    config().setUInt(BonusHandlerInstalledGame::needInstallKey(offers.offers[0]), 1);
    device->installedSchemes = {"schemeZ"};
    // The sum is 0, so the check answers as if nothing had been found, although the game is
    // flagged and reported.
    EXPECT_EQ(check().result, 1);
    EXPECT_TRUE(config().getBool("installed_dappstore_ios_Z_free"));
    EXPECT_EQ(offers.reported, std::vector<std::string>{"Z"});
}

// A reload frees the offers: the current offer goes with them and nothing reads the freed one.
TEST_F(InstalledGameTest, AReloadClearsTheCurrentOffer)
{
    BonusHandlerInstalledGame::pickCurrentOffer();
    EXPECT_EQ(current(), "A");
    offers.reload({offer("D", 5)});
    EXPECT_EQ(current(), "none");
    std::unique_ptr<BonusHandler> made = handler();
    EXPECT_FALSE(made->isAvailable());
    // Opening without a current offer must do nothing, so the freed offer is not opened either.
    made->open("shop_bonus_0");
    EXPECT_TRUE(offers.opened.empty());
}

// Every handler holds the source's lock while it lives.
TEST_F(InstalledGameTest, EachHandlerLocksTheOffers)
{
    {
        // The lock is a count, not a switch: two live handlers make 2, and both must be gone
        // before it is back at 0.
        std::unique_ptr<BonusHandler> first = handler();
        std::unique_ptr<BonusHandler> second = handler();
        EXPECT_EQ(offers.locks, 2);
    }
    EXPECT_EQ(offers.locks, 0);
}

} // namespace
