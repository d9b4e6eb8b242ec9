/*
 * Feeds served promos through a real PromoManager and checks the install offers built from them:
 * their fields, order, readiness, clicks and reports. serve() sets the manager's answer, make()
 * builds the offers on that manager, and the bonus_install handlers find them through the shared
 * InstallOffers instance. The manager's callback gathers the stats in one list. Serving again
 * while offers exist is a reload, which replaces them and drops the current offer.
 */
#include "../promo/PromoAnswers.h"
#include "BonusFixture.h"

#include "bonus/BonusHandlerInstalledGame.h"
#include "bonus/InstallGamePromo.h"
#include "core/json/Json.h"
#include "promo/PromoManager.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using testsupport::ServedPromo;

// The reward of 100 belongs to the entry itself. A credit for installed games must not contain it,
// which the sum of 19 further down shows.
constexpr char kInstallEntry[] = R"({"class" = "bonus_install", "reward" : 100, "type" : "custom",)"
                                 R"( "action" : "checked", "timeout": 0, "text": "100"})";

// An install offer of the game named, with its scheme, shop picture and link.
ServedPromo installOffer(int id, const std::string& name, std::variant<int, std::string> reward, int vertical = 0)
{
    // A higher vertical comes earlier: offers served with 3, 2 and 1 are handed out in that order.
    ServedPromo served{id, "install_game_offer", vertical};
    served.files = {{"http://promo.test/", name + ".png", 1, "shop_icon"}};
    served.link = "http://store.test/" + name;
    served.store = "app store";
    served.texts = {{"game_name", name}};
    // Keep game_mana_reward last, since the reward test removes it with pop_back(). The blanks in
    // config_game_name are there to be stripped: " A game" has to arrive as "Agame".
    served.params = {{"game_platform_id", std::string("scheme") + name},
                     {"config_game_name", std::string(" ") + name + " game"},
                     {"game_mana_reward", std::move(reward)}};
    return served;
}

class InstallGamePromoTest : public BonusTest {
protected:
    void SetUp() override
    {
        BonusTest::SetUp();
        PromoManager::Context context;
        context.cacheFolder = "/cache";
        context.resourceFolder = "/res";
        context.sendStat = [this](const std::string& name, const std::string& value) {
            stats.emplace_back(name, value);
        };
        manager = std::make_unique<PromoManager>(context);
    }
    void TearDown() override
    {
        // The offers are built on the manager, so they go first. The manager goes here as well,
        // because stats is declared after it and would otherwise be destroyed while a manager that
        // writes to it still lives.
        offers.reset();
        manager.reset();
        BonusTest::TearDown();
    }
    void serve(const std::vector<ServedPromo>& promos) { manager->setAnswer(testsupport::promoAnswer(promos), false); }
    InstallGamePromo& make()
    {
        offers = std::make_unique<InstallGamePromo>(*manager);
        return *offers;
    }
    // Each call moves the round on, so asking for names changes what comes next. The result of
    // nextOffer() is used unchecked, so at least one offer must have been served.
    std::vector<std::string> names(int count)
    {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(offers->nextOffer()->gameName);
        return out;
    }

    // Hides the manager inherited from the base fixture, which the daily tests fill with goods; in
    // this class the name means the promo manager.
    std::unique_ptr<PromoManager> manager;
    std::unique_ptr<InstallGamePromo> offers;
    std::vector<std::pair<std::string, std::string>> stats;
};

TEST_F(InstallGamePromoTest, RewardsBelowTwoBecomeOneAndNoneStaysZero)
{
    struct Case {
        const char* name;
        std::variant<int, std::string> reward;
        int expected;
    };
    // Zero, a negative number and text that is no number all end at 1, while the text "2" is read
    // as 2.
    const Case cases[] = {
        {"Zero", 0, 1},      {"One", 1, 1},
        {"Two", 2, 2},       {"TextTwo", std::string("2"), 2},
        {"Negative", -4, 1}, {"NotANumber", std::string("lots"), 1},
    };
    std::vector<ServedPromo> served;
    // Verticals run from 6 down to 1, so offer i is case i; the one without a reward has 0 and
    // lands last, at index 6.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        served.push_back(installOffer(static_cast<int>(i) + 1, cases[i].name, cases[i].reward,
                                      static_cast<int>(std::size(cases) - i)));
    ServedPromo without = installOffer(99, "Without", 0, 0);
    // Drops the reward item itself. This is what separates 0, no reward named, from the 1 that a
    // served reward of 0 becomes.
    without.params.pop_back();
    served.push_back(without);
    serve(served);
    make();
    ASSERT_EQ(offers->getCount(), static_cast<int>(std::size(cases)) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(offers->getOffer(static_cast<int>(i))->manaReward, cases[i].expected);
    }
    EXPECT_EQ(offers->getOffer(static_cast<int>(std::size(cases)))->manaReward, 0) << "no reward item";
    EXPECT_EQ(offers->getOffer(-1), nullptr);
    EXPECT_EQ(offers->getOffer(offers->getCount()), nullptr);
}

TEST_F(InstallGamePromoTest, TargetBlanksGoTheLinkKeepsThem)
{
    ServedPromo served = installOffer(1, "A", 5);
    served.link = "http://store.test/a game";
    serve({served});
    make();
    const InstallOffer& offer = *offers->getOffer(0);
    EXPECT_EQ(offer.store, "appstore");
    EXPECT_EQ(offer.platform, "LINUX");
    EXPECT_EQ(offer.gameId, "game1");
    EXPECT_EQ(offer.link, "http://store.test/a game");
    EXPECT_EQ(offer.gameName, "A");
    EXPECT_EQ(offer.gamePlatformId, "schemeA");
    EXPECT_EQ(offer.configGameName, "Agame");
    // The game type is empty here, so the key ends in an underscore with nothing behind it.
    EXPECT_EQ(BonusHandlerInstalledGame::installedKey(offer), "installed_dappstore_LINUX_game1_");
    offers->openOffer(offer);
    offers->reportInstalled(offer);
    EXPECT_EQ(device->openedUrls, std::vector<std::string>{"http://store.test/a game"});
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].first, "promo_2_0_installgame_promo_click");
    // The stat carries the link percent-encoded, its blank as %20, while the device was given the
    // link unchanged.
    EXPECT_EQ(stats[0].second, "link=http%3A%2F%2Fstore.test%2Fa%20game&promo_target_platform=LINUX"
                               "&promo_target_store=appstore&promo_target_gameType=&promo_target_gameID=game1");
    EXPECT_EQ(stats[1].first, "promo_2_0_installgame_promo_installed");
}

// Offers are handed out by position, front again after the back; a reload starts at the front
// and the bonus forgets the offer it held.
TEST_F(InstallGamePromoTest, OffersGoRoundByPositionAndAReloadStartsAgain)
{
    serve({installOffer(1, "A", 1, 3), installOffer(2, "B", 1, 2), installOffer(3, "C", 1, 1)});
    make();
    EXPECT_EQ(InstallOffers::instance(), offers.get());
    EXPECT_EQ(names(4), (std::vector<std::string>{"A", "B", "C", "A"}));
    // Without detection a pick finds no offer, and the reload would have nothing to clear.
    device->detectsInstalledApps = true;
    BonusHandlerInstalledGame::pickCurrentOffer();
    ASSERT_NE(BonusHandlerInstalledGame::currentOffer(), nullptr);
    // The same three offers again: the current one must go although its content has not changed,
    // because the reload replaces the objects behind it.
    serve({installOffer(1, "A", 1, 3), installOffer(2, "B", 1, 2), installOffer(3, "C", 1, 1)});
    EXPECT_EQ(BonusHandlerInstalledGame::currentOffer(), nullptr);
    // Four names and one pick have moved the round past B, so beginning with A shows that the
    // position was reset.
    EXPECT_EQ(names(2), (std::vector<std::string>{"A", "B"}));
}

TEST_F(InstallGamePromoTest, AnOfferIsReadyOnceItsShopPictureIsDownloaded)
{
    ServedPromo noPicture = installOffer(2, "B", 1);
    // A file without a name gives an empty shopIcon, and such an offer does not become ready.
    noPicture.files = {{"http://promo.test/", "", 1, "shop_icon"}};
    serve({installOffer(1, "A", 1, 1), noPicture});
    make();
    const InstallOffer& ready = *offers->getOffer(0);
    const InstallOffer& never = *offers->getOffer(1);
    EXPECT_EQ(ready.shopIcon, "/cache/promo_resources/1/1/A.png");
    EXPECT_FALSE(offers->isOfferReady(ready));
    // Readiness follows the file on the device: the same offer object turns ready as soon as its
    // picture exists.
    device->setFile(ready.shopIcon, "png");
    EXPECT_TRUE(offers->isOfferReady(ready));
    EXPECT_EQ(never.shopIcon, "");
    EXPECT_FALSE(offers->isOfferReady(never));
}

// Two games opened from the shop and both installed: one check credits the sum of both.
TEST_F(InstallGamePromoTest, TwoInstalledGamesAreCreditedAsOneSum)
{
    serve({installOffer(1, "A", 7, 2), installOffer(2, "B", 12, 1)});
    make();
    device->detectsInstalledApps = true;
    // Each round picks the next game and opens it with a handler of its own. That handler dies at
    // the end of the round and gives its lock back, so the count is 1 in both rounds and 0
    // afterwards.
    for (int i = 0; i < 2; ++i) {
        BonusHandlerInstalledGame::pickCurrentOffer();
        std::unique_ptr<BonusHandler> opened = createBonusHandler("bonus_install");
        opened->init(Json(kInstallEntry));
        EXPECT_EQ(manager->getLockCount(), 1) << "a handler keeps the offers locked";
        opened->open("shop_bonus_0");
    }
    EXPECT_EQ(manager->getLockCount(), 0);
    device->installedSchemes = {"schemeA", "schemeB"};
    g_checkOutcome = {};
    std::unique_ptr<BonusHandler> checking = createBonusHandler("bonus_install");
    checking->init(Json(kInstallEntry));
    // Ownership passes on with release(), and the callback receives the handler. The lock count of
    // 0 at the end shows that it was destroyed.
    checking.release()->check("shop_bonus_0", &recordCheck);
    EXPECT_EQ(g_checkOutcome.result, 0);
    // 7 for A plus 12 for B, paid by a single check.
    EXPECT_EQ(g_checkOutcome.mana, 19);
    int installed = 0;
    for (const auto& [name, value] : stats)
        installed += name == "promo_2_0_installgame_promo_installed" ? 1 : 0;
    EXPECT_EQ(installed, 2);
    EXPECT_EQ(manager->getLockCount(), 0);
}

} // namespace
