/*
 * Exercises the shop's entries: how price and discount are worked out, which of the four buttons
 * is shown, and what a tap followed by an answer changes. A test sets mana and light, builds an
 * entry, and passes a button to onButtonClicked(). That usually raises a box in services.shown,
 * and services.answer("left") or ("right") presses its first or second button. Mana moves after
 * the answer and not at the tap, so several tests change the balance in between. The last tests
 * cover SPentagramItem, which puts a further question before the purchase of a weaker light.
 */
#include "ShopFixture.h"

#include "goods/CommodityTypes.h"
#include "goods/shop/ShopItem.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"

using namespace shoptest;
using testsupport::EventRecorder;

namespace {

class ShopItemTest : public ShopTest {
protected:
    std::unique_ptr<ShopItem> entry(const std::string& good, const std::string& extra = "")
    {
        auto made = make<ShopItem>(entryXml("ShopItem", good, extra));
        // The entry reads mana, light and discounts when it is shown, so tests set these before
        // calling entry().
        made->onShow();
        return made;
    }
    static std::string text(Widget& root, const char* name)
    {
        return static_cast<Label*>(root.findChild(name, true))->getText();
    }
    static bool shown(Widget& root, const char* name) { return root.findChild(name, true)->isVisible(); }
    static ZButton* button(Widget& root, const char* name) { return static_cast<ZButton*>(root.findChild(name, true)); }
    // Type 3 is the unlimited light. The power is out of 100, and for a running light it also
    // affects the price of filling it up.
    void setLight(unsigned long type, unsigned long power)
    {
        config().setULong("initgame_params_light_type", type);
        config().setULong("initgame_params_light_power", power);
    }
};

// A discount is a whole number from -100 to 0. A raise such as 10 becomes 0 and -250 is held at
// -100. A string, a fraction, a missing good or text that is not a JSON object means no discount.
TEST_F(ShopItemTest, DiscountTableReadsWithinItsRange)
{
    const struct {
        const char* json;
        int percent;
    } cases[] = {
        {"", 0},
        {"{\"hint1\": -25}", -25},
        {"{\"hint1\": 10}", 0},
        {"{\"hint1\": -250}", -100},
        {"{\"hint2\": -25}", 0},
        {"{\"hint1\": \"-25\"}", 0},
        {"{\"hint1\": -2.5}", 0},
        {"{\"hint1\": ", 0},
        {"[-25]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(readPriceShopDiscount(c.json, "hint1"), c.percent);
    }
}

TEST_F(ShopItemTest, DiscountShowsBothPricesAndChargesTheLowerOne)
{
    config().setString("price_shop_discounts", "{\"hint1\": -25}");
    setMana(1000);
    auto item = entry("hint1");
    // 200 less 25 percent is 150. That amount is shown, asked for and charged, so 1000 mana
    // becomes 850.
    EXPECT_EQ(item->getPrice(), 150u);
    EXPECT_EQ(item->getPriceBeforeDiscount(), 200u);
    EXPECT_TRUE(shown(*item, "discount"));
    // With a discount the single price label gives way to the pair inside "discount".
    EXPECT_FALSE(shown(*item, "price"));
    EXPECT_EQ(text(*item, "d_price"), "150");
    EXPECT_EQ(text(*item, "d_old_price"), "200");

    const std::uint64_t hints = good("hint1").getAmount();
    item->onButtonClicked(button(*item, "buy"));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].tag, ShopItem::kBuyTag);
    EXPECT_EQ(services.shown[0].box->getPriceText(), "150");
    services.answer("left");
    EXPECT_EQ(good("mana").getAmount(), 850u);
    EXPECT_EQ(good("hint1").getAmount(), hints + 3);
}

// Of the table and the running offer the lower value counts, and they are not added: -10 and -50
// give 100, not 80. A price before discount of 0 means that there is none, even when the price
// itself has become 0.
TEST_F(ShopItemTest, PricesFollowTheSmallerDiscountAndNeverDropBelowZero)
{
    const struct {
        const char* what;
        const char* table;
        int offers;
        unsigned long price, before;
    } cases[] = {
        {"a raise in the table is no discount", "{\"hint1\": 10}", 0, 200, 0},
        {"the running offer wins when smaller", "{\"hint1\": -10}", -50, 100, 200},
        {"an offer below -100 gives it away", "", -150, 0, 200},
        {"the table below -100 gives it away", "{\"hint1\": -400}", 0, 0, 200},
        {"an offer above 0 is no discount", "", 30, 200, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        config().setString("price_shop_discounts", c.table);
        services.offerDiscount = c.offers;
        auto item = entry("hint1");
        EXPECT_EQ(item->getPrice(), c.price);
        EXPECT_EQ(item->getPriceBeforeDiscount(), c.before);
    }
}

// One button is shown for each state. The light's price follows what is missing: at power 50 half
// of 200 is due, which is 100. For the running unlimited light the label shows the refund instead,
// 500 of the 1000 paid.
TEST_F(ShopItemTest, TheGoodsStateChoosesTheButton)
{
    const struct {
        const char* what;
        const char* good;
        std::uint64_t mana;
        unsigned long lightType, lightPower;
        const char* current; // the one shown button
        bool glow;
        const char* price;
    } cases[] = {
        {"buyable and affordable", "hint1", 500, 1, 100, "buy", false, "200"},
        {"buyable, too little mana", "hint1", 100, 1, 100, "disabled", false, "200"},
        {"light full: not buyable", "light1", 500, 1, 100, "timer", true, "200"},
        {"light half full: half the price", "light1", 500, 1, 50, "buy", false, "100"},
        {"unlimited light runs", "light3", 0, 3, 100, "sell", true, "500"},
        {"light1 while unlimited: owned", "light1", 500, 3, 100, "disabled", false, "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMana(c.mana);
        setLight(c.lightType, c.lightPower);
        auto item = entry(c.good);
        for (const char* name : {"buy", "sell", "timer", "disabled"})
            EXPECT_EQ(shown(*item, name), std::string(name) == c.current) << name;
        EXPECT_EQ(shown(*item, "glow"), c.glow);
        EXPECT_EQ(text(*item, "price"), c.price);
    }
}

// A row the player cannot yet afford says what to save for: its greyed button carries the
// price (it read a bare "Buy"). An owned good has no price to show, and a discounted one shows
// both of its prices beside the button.
TEST_F(ShopItemTest, AnOutOfReachButtonShowsThePrice)
{
    // The two price texts start hidden, so seeing them proves that the entry switched them on.
    const std::string disabled = "<Button name=\"disabled\"><Text name=\"disabled_text\"/>"
                                 "<Text name=\"disabled_buy_text\" visible=\"0\"/>"
                                 "<Text name=\"disabled_price\" visible=\"0\"/></Button>";
    const struct {
        const char* what;
        const char* good;
        std::uint64_t mana;
        unsigned long lightPower;
        const char* discounts;
        bool priced;
        const char* price;
    } cases[] = {
        {"too little mana", "hint1", 199, 100, "", true, "200"},
        {"half-full light, too little mana: the half price", "light1", 20, 50, "", true, "100"},
        {"discounted, too little mana", "hint1", 100, 100, "{\"hint1\": -25}", false, ""},
        {"light1 while unlimited: owned", "light1", 0, 100, "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMana(c.mana);
        // The case's description takes part in the test: "owned" in it selects light type 3 here
        // and the expected button at the end, so rewording it changes what is checked.
        setLight(std::string(c.what).find("owned") != std::string::npos ? 3 : 1, c.lightPower);
        config().setString("price_shop_discounts", c.discounts);
        std::string xml = entryXml("ShopItem", c.good);
        xml.replace(xml.find("<Button name=\"disabled\"/>"), std::string("<Button name=\"disabled\"/>").size(),
                    disabled);
        auto item = make<ShopItem>(xml);
        item->onShow();
        ASSERT_TRUE(shown(*item, "disabled"));
        EXPECT_EQ(shown(*item, "disabled_price"), c.priced);
        EXPECT_EQ(shown(*item, "disabled_buy_text"), c.priced);
        EXPECT_EQ(shown(*item, "disabled_text"), !c.priced);
        if (c.priced)
            EXPECT_EQ(text(*item, "disabled_price"), c.price);
        // Enough mana again: the row is bought as before.
        setMana(1000);
        // An update with no time passed is enough for the entry to see the new balance. An owned
        // light stays disabled, because its state does not depend on mana.
        item->update(ZTime::zero);
        EXPECT_EQ(shown(*item, "disabled"), std::string(c.what).find("owned") != std::string::npos);
    }
}

TEST_F(ShopItemTest, UnlimitedManaBuysWithoutSpending)
{
    // The purchase mark makes hint1 affordable at 0 mana, and the statistics report 0 free and 0
    // paid mana with unlimited_mana=1. The order of the three events is part of the check.
    config().setUInt("mana_unlimited_purchased", 1);
    setMana(0);
    auto item = entry("hint1");
    EXPECT_TRUE(shown(*item, "buy"));
    const std::uint64_t hints = good("hint1").getAmount();
    EventRecorder heard({"event_shop_item_buy", "event_shop_item_buy_statistic", "event_shop_item_anim"});
    item->onButtonClicked(button(*item, "buy"));
    services.answer("left");
    EXPECT_EQ(good("mana").getAmount(), 0u);
    EXPECT_EQ(good("hint1").getAmount(), hints + 3);
    ASSERT_EQ(heard.names(), (std::vector<std::string>{"event_shop_item_buy", "event_shop_item_buy_statistic",
                                                       "event_shop_item_anim"}));
    EXPECT_EQ(heard.heard_[1].text, "hint1&free_mana=0&paid_mana=0&unlimited_mana=1");
    EXPECT_EQ(heard.heard_[2].text, "hint1");
    EXPECT_EQ(services.sounds, std::vector<std::string>{"hint_buy"});
}

// Free mana is spent first: of the 200 due, 150 come from the free part, which is then empty, and
// 50 from the paid 500.
TEST_F(ShopItemTest, StatisticsTellFreeAndPaidManaApart)
{
    auto& mana = static_cast<CommodityInConfig&>(good("mana"));
    mana.setAmount(150, false);
    mana.setAmount(500, true);
    auto item = entry("hint1");
    EventRecorder heard({"event_shop_item_buy_statistic"});
    item->onButtonClicked(button(*item, "buy"));
    services.answer("left");
    ASSERT_EQ(heard.heard_.size(), 1u);
    EXPECT_EQ(heard.heard_[0].text, "hint1&free_mana=150&paid_mana=50&unlimited_mana=0");
}

TEST_F(ShopItemTest, ManaSpentWhileTheBoxWasOpenOpensTheBank)
{
    setMana(300);
    auto item = entry("hint1");
    const std::uint64_t hints = good("hint1").getAmount();
    item->onButtonClicked(button(*item, "buy"));
    // The balance was enough at the tap but is below 200 at the Yes, so the entry checks it again,
    // opens the bank and leaves both goods untouched.
    setMana(100);
    services.answer("left");
    EXPECT_EQ(services.commands, std::vector<std::string>{"show_bank crossfade"});
    EXPECT_EQ(good("hint1").getAmount(), hints);
    EXPECT_EQ(good("mana").getAmount(), 100u);
}

// Half of the 1000 comes back. The light type returns to 1 with light1 filled to 100, so the
// player is not left without a light after the sale.
TEST_F(ShopItemTest, SellingTheRunningUnlimitedLightRefundsItsPartAndFillsTheRegularOne)
{
    setMana(0);
    setLight(3, 100);
    auto item = entry("light3", "qty=\"0\"");
    EventRecorder heard({"event_shop_item_sold", "event_shop_item_anim"});
    item->onButtonClicked(button(*item, "sell"));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown.back().box->getPriceText(), "500");
    services.answer("left");
    EXPECT_EQ(good("mana").getAmount(), 500u);
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 1u);
    EXPECT_EQ(good("light1").getAmount(), 100u);
    EXPECT_EQ(heard.names(), (std::vector<std::string>{"event_shop_item_sold", "event_shop_item_anim"}));
}

TEST_F(ShopItemTest, ButtonsOpenTheirBoxes)
{
    const struct {
        const char* what;
        std::uint64_t mana;
        bool inApp, skipQuestion;
        const char* button;
        const char* message;
        const char* first;
        const char* second;
        const char* command;
    } cases[] = {
        {"no in-app", 0, false, false, "disabled", "SHOP_NO_MANA", "MESSAGEBOX_CANCEL", "", ""},
        {"in-app", 0, true, false, "disabled", "SHOP_NO_MANA", "MESSAGEBOX_MORE", "MESSAGEBOX_CANCEL", ""},
        {"in-app, no question", 0, true, true, "disabled", "", "", "", "show_bank crossfade"},
        {"timer", 500, false, false, "timer", "SHOP_ALREADY_BOUGHT", "DISMISS", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is shared by all the cases, so earlier boxes and commands must be cleared
        // for shown[0] and the command check to refer to this one.
        services.shown.clear();
        services.commands.clear();
        setMana(c.mana);
        services.inAppSupport = c.inApp;
        config().setUInt("disable_query_show_bank", c.skipQuestion ? 1 : 0);
        auto item = entry("hint1");
        // The handler gets the button directly, so a case can test a button without first bringing
        // the entry into the state that shows it.
        item->onButtonClicked(button(*item, c.button));
        if (*c.message != '\0') {
            ASSERT_EQ(services.shown.size(), 1u);
            EXPECT_EQ(services.shown[0].message, c.message);
            EXPECT_EQ(services.shown[0].button1, c.first);
            EXPECT_EQ(services.shown[0].button2, c.second);
            EXPECT_EQ(services.shown[0].box->getPriceText(), "");
        } else {
            EXPECT_TRUE(services.shown.empty());
        }
        // This compares whether a command was sent at all, not its text.
        EXPECT_EQ(services.commands.empty(), *c.command == '\0');
    }
}

// The buttons exist because entryXml() adds them for any name; it is the good that is missing.
// Showing, tapping and updating must all cope with that, and no box opens.
TEST_F(ShopItemTest, WithoutItsGoodTheEntryIgnoresTaps)
{
    auto item = entry("no_such_good");
    item->onButtonClicked(button(*item, "buy"));
    item->update(kFrame);
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(ShopItemTest, AWeakerLightAsksFirstAndOpensTheBuyBoxOnTheNextFrame)
{
    setMana(1000);
    // Type 2 is running, so buying light1 would be a step down and raises the extra question. Half
    // power of another type does not lower the price: light1 still costs the full 200.
    setLight(2, 50);
    auto item = make<SPentagramItem>(entryXml("SPentagramItem", "light1"));
    item->onShow();
    item->onButtonClicked(button(*item, "buy"));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].message, "SHOP_CONFIRM_PURCHASE_WORST_PENTAGRAM");
    EXPECT_EQ(services.shown[0].tag, SPentagramItem::kDowngradeTag);
    services.answer("left");
    EXPECT_EQ(services.shown.size(), 1u);
    // The Yes to the first question only marks the purchase as pending. The buy box follows in the
    // next update(), so the second box is not opened from within the answer to the first.
    EXPECT_TRUE(item->isConfirmationPending());
    item->update(kFrame);
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[1].tag, 0u);
    EXPECT_EQ(services.shown[1].button1, "MESSAGEBOX_YES");
    EXPECT_EQ(services.shown[1].box->getPriceText(), "200");
    services.answer("left");
    EXPECT_EQ(config().getULong("initgame_params_light_type"), 1u);
    EXPECT_EQ(good("light1").getAmount(), 100u);
    EXPECT_EQ(good("mana").getAmount(), 800u);

    // "NO" to the first question buys nothing.
    setLight(2, 50);
    item->onButtonClicked(button(*item, "buy"));
    services.answer("right");
    item->update(kFrame);
    // Two boxes from the first purchase and one question from this one make three; a fourth would
    // mean that the refusal had still opened the buy box.
    EXPECT_EQ(services.shown.size(), 3u);
}

TEST_F(ShopItemTest, TheLightsDescriptionCountsItsCombinations)
{
    services.maxPower = 100;
    // The texts must be installed before the entry is made: the description is read here without
    // onShow(), so it is already composed while the entry is built.
    useTexts();
    const struct {
        const char* good;
        const char* text;
    } cases[] = {{"light1", "10 combinations"}, {"light2", "20 combinations"}, {"light3", "100 combinations"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.good);
        auto item = make<SPentagramItem>(entryXml("SPentagramItem", c.good, "desc=\"SHOP_LIGHT_DESC\""));
        EXPECT_EQ(text(*item, "description"), c.text);
    }
}

} // namespace
