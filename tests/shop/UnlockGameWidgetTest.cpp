// Unlocking an episode for mana: the price keys, the purchase question, the short-of-mana road
// through the mana shop, the promotion box once per play session, and the refusals.

#include "game/GameFlowFixture.h"

#include "core/config/Config.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "shop/UnlockGameWidget.h"
#include "support/FakeGoodsServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing::ElementsAre;

// The fixture device is a debug build: "DEBUG" is the running product variant.
constexpr char kSold[] =
    R"({"game":"q","sellMode":["PAID","DEBUG"],"unlockMsg":"Q_LOCKED","promoMsg":"Q_PROMO","bankMsg":"Q_SHORT %d",)"
    R"("promoDialog":"message_box/promo.xml"})";

// Loads a world with an unlocked game "a" and a quest "q" whose sale terms sit in its
// unlock_params, then puts the widget on top of the game flow. Tests ask by event, goods records
// every box shown, and goods.answer() presses a button in it, which can bring up the next box.
// Mana is held by the services of the base fixture, while boxes, layouts and commands are recorded
// by goods.
class UnlockGameWidgetTest : public gameflow::GameFlowTest {
protected:
    void load(const std::string& unlockParams, const std::string& quest = "q")
    {
        std::vector<gameflow::PackageText> world = {{"a", R"(unlocked="1")"}, {quest, "", "quest"}};
        // Empty parameters leave the quest without sale terms at all. The CDATA section lets the
        // JSON through the xml parser unchanged.
        if (!unlockParams.empty())
            world[1].parameters = "<Param name=\"unlock_params\"><![CDATA[" + unlockParams + "]]></Param>";
        loadWorld(world);
        // The widget is built on the flow, so the world has to be loaded first.
        widget = std::make_unique<UnlockGameWidget>(*flow);
    }
    void requestUnlock(const std::string& game)
    {
        Json request;
        request.add("game", JsonType::String).setString(game);
        dispatchNamedEvent("quest_unlock", nullptr, &request);
    }
    // This event's data is a plain string, unlike the Json object of quest_unlock. The copy taken
    // by value gives it an address that lasts for the dispatch.
    void promote(std::string game) { dispatchNamedEvent(kPromoteGame, nullptr, &game); }
    std::uint64_t mana() { return services.goods["mana"].getAmount(); }
    void setMana(std::uint64_t amount) { services.goods["mana"] = testsupport::FakeCommodity(amount); }

    testsupport::FakeGoodsServices goods;
    std::unique_ptr<UnlockGameWidget> widget;
};

struct PriceCase {
    const char* name;
    std::map<std::string, std::string> config;
    std::uint64_t price;
};

class UnlockPrice : public UnlockGameWidgetTest, public testing::WithParamInterface<PriceCase> { };

TEST_P(UnlockPrice, TheFirstKeyPresentDecides)
{
    load(kSold);
    // The keys are set after the widget is built, so the price has to be looked up at the time of
    // the question.
    for (const auto& [key, value] : GetParam().config)
        config().setString(key, value);
    EXPECT_EQ(widget->getUnlockPrice("q"), GetParam().price);
}

// Keys are tried from the game's own through its type to the default, and in each pair the one
// ending in the running variant goes first: 12 wins over 20. The first key present ends the search
// even if its value is of no use. An own price of 0 gives 50, not the type's 30, and "lots" gives
// 50, not the default key's 10.
INSTANTIATE_TEST_SUITE_P(
    Keys, UnlockPrice,
    testing::Values(
        PriceCase{"NoKey", {}, 50},
        PriceCase{"TypeBeforeDefault", {{"price_unlock_quest", "30"}, {"price_unlock_def", "10"}}, 30},
        PriceCase{"OwnZeroIsTheDefaultTypeNotTried", {{"price_unlock_game_q", "0"}, {"price_unlock_quest", "30"}}, 50},
        PriceCase{"OwnVariantFirst", {{"price_unlock_game_q_DEBUG", "12"}, {"price_unlock_game_q", "20"}}, 12},
        PriceCase{"TypeAndVariant", {{"price_unlock_quest_DEBUG", "25"}, {"price_unlock_quest", "30"}}, 25},
        PriceCase{"VariantDefault", {{"price_unlock_def_DEBUG", "15"}, {"price_unlock_def", "10"}}, 15},
        PriceCase{"Default", {{"price_unlock_def", "10"}}, 10},
        PriceCase{"NotANumber", {{"price_unlock_game_q", "lots"}, {"price_unlock_def", "10"}}, 50}),
    [](const testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

TEST_F(UnlockGameWidgetTest, TheQuestionShowsBothLinesAndThePriceAndBuyingUnlocksForMana)
{
    load(kSold);
    config().setString("price_unlock_quest", "30");
    // The recorder has to exist before the request, or it would miss the events.
    gameplay::EventRecorder unlocked({"e_game_unlocked_for_mana", "game_status_change"});

    requestUnlock("q");
    ASSERT_EQ(goods.shown.size(), 1u);
    // The package's own line comes first and the general question follows after a line break.
    EXPECT_EQ(goods.shown[0].message, "Q_LOCKED\nUNLOCK_PUZZLE_BY_MANA");
    EXPECT_EQ(goods.shown[0].tag, UnlockGameWidget::kBuyTag);
    EXPECT_EQ(goods.shown[0].box->getPriceText(), "30");

    goods.answer("left");
    EXPECT_TRUE(game("q").isUnlocked());
    // The starting 100 mana less the price of 30.
    EXPECT_EQ(mana(), 70u);
    EXPECT_THAT(unlocked.names(), testing::Contains("e_game_unlocked_for_mana"));
    // Silent: no unlock notice, no game started.
    EXPECT_TRUE(services.notifications.empty());
    EXPECT_TRUE(goods.commands.empty());
}

TEST_F(UnlockGameWidgetTest, ShortOfManaGoesThroughTheShopAndTriesOnceMore)
{
    load(kSold);
    goods.inAppSupport = true;
    // No price key is set, so the price is 50 and 43 mana falls short by the 7 that the message
    // names.
    setMana(43);

    requestUnlock("q");
    goods.answer("left");
    ASSERT_EQ(goods.shown.size(), 2u);
    EXPECT_EQ(goods.shown[1].message, "Q_SHORT 7");
    EXPECT_EQ(goods.shown[1].tag, UnlockGameWidget::kBankTag);
    EXPECT_FALSE(game("q").isUnlocked());

    goods.answer("left");
    EXPECT_THAT(goods.layouts, ElementsAre("ShopMoney"));
    // Stands for a purchase in the mana shop. The bank event then retries the unlock without
    // another question: 60 less 50 leaves 10.
    setMana(60);
    dispatchNamedEvent("event_bank_finished", nullptr);
    EXPECT_TRUE(game("q").isUnlocked());
    EXPECT_EQ(mana(), 10u);

    // Heard once only.
    flow->getGame("q")->setUnlocked(false);
    dispatchNamedEvent("event_bank_finished", nullptr);
    EXPECT_FALSE(game("q").isUnlocked());
    EXPECT_EQ(mana(), 10u);
}

TEST_F(UnlockGameWidgetTest, WithoutInAppPurchasesShortOfManaOnlySaysSo)
{
    load(kSold);
    // Again below the price of 50, but here inAppSupport has not been switched on, so a plain
    // notice replaces the way to the shop.
    setMana(10);
    requestUnlock("q");
    goods.answer("left");
    ASSERT_EQ(goods.shown.size(), 2u);
    EXPECT_EQ(goods.shown[1].message, "SHOP_NO_MANA");
    EXPECT_EQ(goods.shown[1].tag, UnlockGameWidget::kNoManaTag);
    goods.answer("middle");
    EXPECT_TRUE(goods.layouts.empty());
    EXPECT_FALSE(game("q").isUnlocked());
}

TEST_F(UnlockGameWidgetTest, UnlimitedManaCostsNothing)
{
    load(kSold);
    config().setString("mana_unlimited_purchased", "1");
    setMana(0);
    requestUnlock("q");
    goods.answer("left");
    EXPECT_TRUE(game("q").isUnlocked());
    // Only the question was shown: even at 0 mana there is no box about a shortage.
    EXPECT_EQ(goods.shown.size(), 1u);
}

struct NoticeCase {
    const char* name;
    std::string params;
    // Sets two things together, the kids safe option and the adult property of the game.
    bool adultUnderKidsSafe;
    std::string notice; // empty: no box at all
};

class UnlockNotice : public UnlockGameWidgetTest, public testing::WithParamInterface<NoticeCase> { };

TEST_P(UnlockNotice, AnEpisodeNotForSaleOnlyGetsANotice)
{
    const NoticeCase& c = GetParam();
    std::vector<gameflow::PackageText> world = {{"a", R"(unlocked="1")"}, {"q", "", "quest"}};
    // The world is built here instead of through load(), because the adult case also needs the
    // package's properties.
    world[1].parameters = "<Param name=\"unlock_params\"><![CDATA[" + c.params + "]]></Param>";
    if (c.adultUnderKidsSafe) {
        config().setString("options_kids_safe", "1");
        world[1].properties = R"(<Property key="adult">1</Property>)";
    }
    loadWorld(world);
    widget = std::make_unique<UnlockGameWidget>(*flow);

    requestUnlock("q");
    EXPECT_FALSE(game("q").isUnlocked());
    if (c.notice.empty()) {
        EXPECT_TRUE(goods.shown.empty());
        return;
    }
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].message, c.notice);
    EXPECT_EQ(goods.shown[0].tag, UnlockGameWidget::kNoticeTag);
    // Without a delegate no answer comes back to the widget, so a notice cannot lead to a
    // purchase.
    EXPECT_EQ(goods.shown[0].delegate, nullptr);
}

// The running variant is DEBUG, so a sellMode of PAID alone means not sold here, and so does
// having no sellMode. The adult case uses terms that would sell, so only the kids safe option
// refuses it. Parameters cut off in the middle give no box. In the last case X fills the first %s
// and the second stays as written.
INSTANTIATE_TEST_SUITE_P(
    Requests, UnlockNotice,
    testing::Values(
        NoticeCase{"NotSoldHere",
                   R"({"game":"q","sellMode":["PAID"],"unlockMsg":"%s is locked","unlock_gamename":"Quest"})", false,
                   "Quest is locked"},
        NoticeCase{"NotSoldPlainText", R"({"game":"q","unlockMsg":"Q_LOCKED"})", false, "Q_LOCKED"},
        NoticeCase{"AdultUnderKidsSafe", kSold, true, "PINCODE_TITLE"},
        NoticeCase{"BrokenParameters", R"({"game":"q",)", false, ""},
        // A format from data that asks for more than it is given stays harmless.
        NoticeCase{"GreedyFormat", R"({"game":"q","unlockMsg":"%s and %s","unlock_gamename":"X"})", false, "X and %s"}),
    [](const testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST_F(UnlockGameWidgetTest, AnAcceptedPromotionSellsAndStartsTheGameOncePerSession)
{
    load(kSold);
    // A promotion needs its template file to exist; without it no box is shown.
    device->setFile(application->aspectPath("message_box/promo.xml"), "<Widget/>");
    // The start of the play session is fixed, so both promotions in this test fall into the same
    // one.
    config().setString("social_net_session_begin", "1000");
    gameplay::EventRecorder stats({kEventCommonSendStatCstring});

    promote("q");
    ASSERT_EQ(goods.shown.size(), 1u);
    EXPECT_EQ(goods.shown[0].tag, UnlockGameWidget::kPromoTag);
    EXPECT_THAT(goods.templates, ElementsAre("message_box/promo.xml"));
    EXPECT_EQ(stats.entries.size(), 1u);

    goods.answer("left");
    ASSERT_EQ(goods.shown.size(), 2u);
    EXPECT_EQ(goods.shown[1].message, "Q_PROMO\nUNLOCK_PUZZLE_BY_MANA");
    // The mode bridges the two boxes: it is on from the accepted promotion until the purchase
    // question is settled.
    EXPECT_TRUE(widget->isPromotionMode());
    EXPECT_EQ(stats.entries.size(), 2u);

    goods.answer("left");
    EXPECT_TRUE(game("q").isUnlocked());
    // This is the difference from a plain purchase, which unlocks the game but does not start it.
    EXPECT_THAT(goods.commands, ElementsAre("play_episode q"));
    EXPECT_FALSE(widget->isPromotionMode());

    // Locked again within the same play session: no second box.
    flow->getGame("q")->setUnlocked(false);
    // The game is locked and for sale again, so only the promotion already shown in this session
    // can hold the box back.
    promote("q");
    EXPECT_EQ(goods.shown.size(), 2u);
}

TEST_F(UnlockGameWidgetTest, RefusingThePurchaseAfterAPromotionEndsThePromotion)
{
    load(kSold);
    device->setFile(application->aspectPath("message_box/promo.xml"), "<Widget/>");
    promote("q");
    ASSERT_EQ(goods.shown.size(), 1u);
    goods.answer("left");
    ASSERT_TRUE(widget->isPromotionMode());
    // The promotion was accepted but the purchase is refused. The mode must end here too, or it
    // would carry over to a later question that no promotion led to.
    goods.answer("right");
    EXPECT_FALSE(widget->isPromotionMode());
    EXPECT_FALSE(game("q").isUnlocked());
    EXPECT_TRUE(goods.commands.empty());
}

TEST_F(UnlockGameWidgetTest, NoPromotionWithoutItsTemplateForAnUnlockedGameOrWithoutParameters)
{
    load(kSold);
    promote("q"); // no template file
    promote("a"); // unlocked, no parameters
    // No game of this name is in the world, so the lookup has to cope with finding nothing.
    promote("nope");
    EXPECT_TRUE(goods.shown.empty());
}

} // namespace
