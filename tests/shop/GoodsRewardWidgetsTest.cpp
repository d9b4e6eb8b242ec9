/*
 * Drives three widgets bound to goods (a reward paid after a number of named events, a label
 * showing an amount, and a small shop) and checks their effect on goods, configuration and boxes.
 * Each test builds its widget from markup, shows it, then sends events or changes goods. In the
 * shop tests a request event opens a box that the fake services record, and the answer to that box
 * leads to the sale or to a command. Goods and mana are shared through the fixture, so the shop
 * tests set the mana before the request.
 */
#include "FortuneFixture.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "shop/widgets/CommodityQuantity.h"
#include "shop/widgets/MiniShop.h"
#include "shop/widgets/RewardCommodity.h"

#include <string>
#include <vector>

namespace {

using fortunetest::FortuneTest;

class GoodsRewardWidgets : public FortuneTest {
protected:
    void SetUp() override
    {
        FortuneTest::SetUp();
        // "hint2" sold ten a time for 100 mana; "key" has no amount of its own; "luck" (a
        // running time) only for the slot machine's report.
        manager.clear();
        loadGoods("<Commodities><Commodity name=\"mana\" price=\"\"/>"
                  "<Commodity name=\"hint2\" price=\"price_hint2\" amount=\"10\" long_desc=\"HINT_DESC\"/>"
                  "<Commodity name=\"luck\" price=\"price_luck\" amount=\"1\"/>"
                  "<Commodity name=\"key\" price=\"price_key\"/><Commodity name=\"spin_fortune\"/></Commodities>");
        // A price attribute names a configuration key, not a number. The price buys the good's
        // whole amount, so one hint2 costs 100 / 10 = 10 mana.
        config().setULong("price_hint2", 100);
        config().setULong("price_luck", 25);
        config().setULong("price_key", 50);
        // A good keeps its free and its bought count apart, so both are zeroed. The cast is
        // unchecked and relies on hint2 being a CommodityInConfig.
        for (const bool bought : {false, true})
            static_cast<CommodityInConfig&>(good("hint2")).setAmount(0, bought);
    }

    // The shop comes back already shown, or null when make() gave none, which the callers assert
    // on.
    std::unique_ptr<MiniShop> openShop()
    {
        auto shop = make<MiniShop>(R"(<MiniShop name="shop" event="buy_good"/>)");
        if (shop)
            shop->onShow();
        return shop;
    }
};

TEST_F(GoodsRewardWidgets, TheRewardPaysAtTheThirdEventAndStoresTheCount)
{
    // The stored count goes 1, 2, then the third tick pays 10 and puts it back to 0; the fourth
    // tick starts the next round at 1.
    auto reward = make<RewardCommodity>(R"(<RewardCommodity commodity="hint2" event="tick" qty="10" num="3"/>)");
    ASSERT_NE(reward, nullptr);
    // The key is built from the good and the event, without qty or num, so two rewards with the
    // same pair share one count.
    EXPECT_EQ(reward->getCounterKey(), "reward_hint2_tick_count");
    reward->onShow();
    dispatchNamedEvent("tick", nullptr);
    dispatchNamedEvent("tick", nullptr);
    EXPECT_EQ(amount("hint2"), 0u);
    EXPECT_EQ(config().getLong("reward_hint2_tick_count"), 2);
    dispatchNamedEvent("tick", nullptr);
    EXPECT_EQ(amount("hint2"), 10u);
    EXPECT_EQ(good("hint2").getFreeAmount(), 10u);
    EXPECT_EQ(config().getLong("reward_hint2_tick_count"), 0);
    dispatchNamedEvent("tick", nullptr);
    EXPECT_EQ(config().getLong("reward_hint2_tick_count"), 1);
    // Off screen nothing is counted.
    reward->onDeactivate();
    dispatchNamedEvent("tick", nullptr);
    EXPECT_EQ(config().getLong("reward_hint2_tick_count"), 1);
}

TEST_F(GoodsRewardWidgets, AStoredCountPaysAtTheShowing)
{
    // The stored 5 is above num, yet one showing pays 10 once and leaves 0, not the remainder 5 -
    // 3 = 2. No tick is sent, so onShow() itself pays.
    config().setLong("reward_hint2_tick_count", 5);
    auto reward = make<RewardCommodity>(R"(<RewardCommodity commodity="hint2" event="tick" qty="10" num="3"/>)");
    ASSERT_NE(reward, nullptr);
    reward->onShow();
    EXPECT_EQ(amount("hint2"), 10u);
    EXPECT_EQ(config().getLong("reward_hint2_tick_count"), 0);
    reward->onDeactivate();
}

TEST_F(GoodsRewardWidgets, TheQuantityFollowsEveryChangeOfAnyGood)
{
    auto quantity =
        make<CommodityQuantity>(R"(<CommodityQuantity commodity="hint2"><Text name="value"/></CommodityQuantity>)");
    ASSERT_NE(quantity, nullptr);
    // Added before the showing, so the 7 has to be read from the good in onShow().
    good("hint2").add(7, false);
    quantity->onShow();
    auto* value = childAs<Label>(quantity.get(), "value");
    EXPECT_EQ(value->getText(), "7");
    // Bought units count as well: 7 free + 3 bought = 10.
    good("hint2").add(3, true);
    EXPECT_EQ(value->getText(), "10");
    quantity->onHide();
    // The good now holds 11, but a hidden label is no longer updated.
    good("hint2").add(1, false);
    EXPECT_EQ(value->getText(), "10");
}

// One sale: mana is the balance before the request, price the text on the box, and the two After
// values the state once the box was answered.
struct ShopCase {
    const char* request;
    std::uint64_t mana;
    const char* price;
    std::uint64_t manaAfter;
    std::uint64_t hint2After;
};

TEST_F(GoodsRewardWidgets, TheMiniShopSellsAtItsPrice)
{
    // A part of the amount is charged in proportion: 100 * 3 / 10 = 30. Without qty the good's own
    // 10 are sold for the full 100. In the last row the mana equals the price, which still buys
    // and leaves 0.
    const ShopCase cases[] = {
        {R"({"commodity":"hint2","qty":3,"msg":"BUY_HINT"})", 100, "30", 70, 3},
        {R"({"commodity":"hint2","msg":"BUY_HINT"})", 100, "100", 0, 10},
        {R"({"commodity":"hint2","qty":3,"msg":"BUY_HINT"})", 30, "30", 0, 3},
    };
    for (const ShopCase& c : cases) {
        setMana(c.mana);
        static_cast<CommodityInConfig&>(good("hint2")).setAmount(0, false);
        // The services collect boxes across rows; clearing them keeps shown[0] the box of this
        // row.
        services.shown.clear();
        auto shop = openShop();
        ASSERT_NE(shop, nullptr);
        dispatchZEvent("buy_good", nullptr, c.request);
        ASSERT_EQ(services.shown.size(), 1u) << c.request;
        EXPECT_EQ(services.shown[0].tag, MiniShop::kBuyTag);
        EXPECT_EQ(services.shown[0].message, "BUY_HINT");
        EXPECT_EQ(services.shown[0].button1, "SHOP_SCR_BUY");
        EXPECT_EQ(services.shown[0].box->getPriceText(), c.price) << c.request;
        services.answer("left");
        EXPECT_EQ(amount("mana"), c.manaAfter) << c.request;
        EXPECT_EQ(good("hint2").getFreeAmount(), c.hint2After) << c.request;
        shop->onHide();
    }
}

TEST_F(GoodsRewardWidgets, TheMiniShopOffersTheBankWhenManaIsShort)
{
    // 10 mana stands against a price of 100, so the first two requests meet the shortage box;
    // in-app support decides which of its two forms appears.
    setMana(10);
    auto shop = openShop();
    ASSERT_NE(shop, nullptr);
    services.inAppSupport = true;
    dispatchZEvent("buy_good", nullptr, R"({"commodity":"hint2"})");
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].tag, MiniShop::kNoManaTag);
    EXPECT_EQ(services.shown[0].message, "ENOUGH_MANA");
    services.answer("left");
    EXPECT_EQ(services.commands, std::vector<std::string>{"show_bank crossfade"});
    services.inAppSupport = false;
    dispatchZEvent("buy_good", nullptr, R"({"commodity":"hint2"})");
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].message, "SHOP_NO_MANA");
    EXPECT_EQ(services.shown[1].button2, "");
    // Without in-app support the answer must add no command, so the list stays at the one
    // show_bank entry from before.
    services.answer("middle");
    EXPECT_EQ(services.commands.size(), 1u);
    // No message of its own: the good's long description.
    setMana(1000);
    // Here msg is an object, not a string, and counts as no message.
    dispatchZEvent("buy_good", nullptr, R"({"commodity":"hint2","msg":{}})");
    EXPECT_EQ(services.shown.back().message, "HINT_DESC");
}

TEST_F(GoodsRewardWidgets, LuckBoughtOnTheSlotMachineReportsTheMoney)
{
    // The recorder outlives both rounds, so its count is their sum: two purchases, one event.
    testsupport::EventRecorder heard({"e_sm_changed_money"});
    for (const char* screenName : {"Fortune", "SlotMachine"}) {
        Layout screen;
        screen.setName(screenName);
        widgets.currentLayout = &screen;
        setMana(1000);
        auto shop = openShop();
        ASSERT_NE(shop, nullptr);
        dispatchZEvent("buy_good", nullptr, R"({"commodity":"luck","qty":2})");
        services.answer("left");
        shop->onHide();
        // currentLayout is a plain pointer to a layout that lives for one round, so it is cleared
        // before screen is destroyed.
        widgets.currentLayout = nullptr;
    }
    ASSERT_EQ(heard.heard_.size(), 1u);
}

// The mana was compared when the box opened only: spent meanwhile, the good still came.
TEST_F(GoodsRewardWidgets, TheMiniShopChecksTheManaAgainAtTheAnswer)
{
    // 100 mana covers the 30 for three hint2, so the buy box opens; the drop to 20 comes after.
    // The answer then sells nothing, keeps the 20 and puts up the shortage box.
    setMana(100);
    auto shop = openShop();
    ASSERT_NE(shop, nullptr);
    dispatchZEvent("buy_good", nullptr, R"({"commodity":"hint2","qty":3})");
    ASSERT_EQ(services.shown.size(), 1u);
    setMana(20);
    services.answer("left");
    EXPECT_EQ(amount("mana"), 20u);
    EXPECT_EQ(amount("hint2"), 0u);
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].tag, MiniShop::kNoManaTag);
}

// A good without an amount cost nothing and was handed out for nothing; a negative count
// wrapped to a huge one.
TEST_F(GoodsRewardWidgets, TheMiniShopDoesNotOfferAGoodWithoutAmount)
{
    // 100 mana would pay for ten hint2, and a shortage would show a box of its own, so an empty
    // list means that the request was dropped.
    setMana(100);
    auto shop = openShop();
    ASSERT_NE(shop, nullptr);
    for (const char* request :
         {R"({"commodity":"key","qty":3})", R"({"commodity":"hint2","qty":-1})", R"({"commodity":"nothing"})", "{}"})
        dispatchZEvent("buy_good", nullptr, request);
    EXPECT_TRUE(services.shown.empty());
    EXPECT_EQ(amount("key"), 0u);
}

} // namespace
