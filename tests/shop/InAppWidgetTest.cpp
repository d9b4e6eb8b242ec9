/*
 * Builds single shop rows from layout XML and checks the texts and visibility they give their
 * children. A row's name is the config key of its offer; what it shows comes from that offer, the
 * store's prices and the sale answers scripted in rowSales. Tests call startWithRowSales() before
 * showing a row, then fill it through onShow(), refresh() or the update event. Buying runs from
 * the row's command to a confirmation box, and from its answer to the application's command.
 */
#include "InAppFixture.h"
#include "screens/MenuTestSupport.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/app/FactoryRegistry.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "render/widgets/ButtonWidgetFactories.h"
#include "render/widgets/ImageWidgetFactories.h"
#include "render/widgets/Label.h"
#include "render/widgets/WidgetTypes.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/ShopRegistration.h"

#include <tinyxml.h>

namespace inapptest {
namespace {

// The sale machinery with the automatic offers' answers the rows read.
class RowSales : public ScriptedSales {
public:
    // An unknown key gives an empty id, which stands for no sale product.
    std::string getSaleProductId(const std::string& key) const override
    {
        const auto it = saleKeys.find(key);
        return it != saleKeys.end() ? it->second : std::string();
    }
    // Gives the second at which the offer ends, or 0 for a key without an automatic offer. The two
    // differ for a row: a reached end hides it, 0 leaves its visibility alone.
    std::int64_t getOfferTime(const std::string& key) const override
    {
        const auto it = offerTimes.find(key);
        return it != offerTimes.end() ? it->second : 0;
    }
    std::map<std::string, std::string> saleKeys;
    std::map<std::string, std::int64_t> offerTimes;
};

// Holds each child the tests look up by name. "x2box" starts hidden, so finding it shown proves
// that the row switched it on.
constexpr const char* kRow = "<Text name=\"price\"/><Text name=\"manna\"/><Text name=\"pay_by_sms\"/>"
                             "<InappTimer name=\"timer\"><Text name=\"time\"/></InappTimer>"
                             "<Widget name=\"old_price\"/><Widget name=\"cross_out\"/>"
                             "<BonusPackWidget name=\"abox\"><Widget name=\"small\"><Text name=\"mana\"/>"
                             "<Text name=\"bonus\"/></Widget><Widget name=\"x2box\" visible=\"0\">"
                             "<Text name=\"x2mana\"/></Widget></BonusPackWidget>"
                             "<Widget name=\"stars\"><Text name=\"text_star\"/></Widget>"
                             "<Widget name=\"buy_btn\"/><Widget name=\"buy_btn_invisible\"/>"
                             "<Widget name=\"bought_btn\"/>";

class InAppWidgetTest : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        registerShopLayoutTypes();
        // The file must exist before the language is loaded below. In the percent string %s takes
        // the number and %% prints one percent sign, so 17 becomes "+17%".
        device->setFile("loc/EN/interface.xml", "<Localization><String name=\"SHOP_BONUS_SALE_PERCENTS\">+%s%%</String>"
                                                "<String name=\"SHOP_PAY_BY_SMS\">By text</String></Localization>");
        localization = std::make_unique<Localization>("loc", "EN");
        localization->setLanguage("EN", charset);
        Localization::setInstance(localization.get());
        application->update(ZTime());
    }
    void TearDown() override
    {
        // The global pointer is cleared while the object still lives; localization itself is
        // destroyed only later, with the fixture.
        Localization::setInstance(nullptr);
        InAppTest::TearDown();
    }

    // Wraps the children in an InAppWidget element named after the offer key. The parsed document
    // ends with this function, so nothing in the returned row may still point into it.
    std::unique_ptr<InAppWidget> row(const std::string& key, const std::string& children = kRow)
    {
        TiXmlDocument document;
        document.Parse(("<InAppWidget name=\"" + key + "\">" + children + "</InAppWidget>").c_str());
        auto made = std::make_unique<InAppWidget>();
        made->loadFromXml("layouts/shop/shop_money.xml", document.RootElement());
        return made;
    }
    InAppManager& startWithRowSales()
    {
        InAppManager& manager = start();
        // The manager gets a pointer, so a test can change the maps in rowSales afterwards and the
        // next refresh sees the new answers.
        manager.setSales(&rowSales);
        return manager;
    }
    static std::string text(Widget& root, const char* name)
    {
        // Neither the look-up nor the cast is checked: the name must exist below root, at any
        // depth, and belong to a Label.
        return static_cast<Label*>(root.findChild(name, true))->getText();
    }
    static bool shown(Widget& root, const char* name) { return root.findChild(name, true)->isVisible(); }

    RowSales rowSales;
    // Declared before localization, which was given it in setLanguage(). Members are destroyed in
    // reverse order, so it outlives its user.
    CharsetRetriever charset;
    std::unique_ptr<Localization> localization;
};

TEST_F(InAppWidgetTest, StorePricesAreCleanedForTheRow)
{
    // A fraction of two zeros is dropped after a comma or a point, also when a currency follows.
    // "0.99" is no zero fraction, "1,005" has three digits after its comma, and "00" has no
    // separator, so these stay. "RUB" loses the space before it, while the other spelling keeps
    // its own.
    const struct {
        const char* store;
        const char* shown;
    } cases[] = {
        {"75,00 \xE2\x82\xBD", "75 \xE2\x82\xBD"},
        {"1 490,00 RUB", "1 490p."},
        {"149 \xD1\x80\xD1\x83\xD0\xB1.", "149 p."},
        {"$10.00", "$10"},
        {"$0.99", "$0.99"},
        {"1,005", "1,005"},
        {"1.00", "1"},
        {"00", "00"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        EXPECT_EQ(InAppWidget::cleanPrice(c.store), c.shown);
    }
    EXPECT_EQ(replaceSuffix("p.", "p.", "x"), "p.") << "not longer than the suffix";
    EXPECT_EQ(replaceSuffix("1p.", "p.", "x"), "1x");
}

TEST_F(InAppWidgetTest, TheRowShowsTheStorePriceAndTheMana)
{
    startWithRowSales();
    auto item = row("inapp3");
    item->onShow();
    EXPECT_EQ(text(*item, "price"), "$3.99");
    EXPECT_EQ(text(*item, "manna"), "1000");
    EXPECT_EQ(text(*item, "pay_by_sms"), "By text");
    EXPECT_FALSE(shown(*item, "old_price"));
    EXPECT_FALSE(shown(*item, "cross_out"));
    EXPECT_FALSE(shown(*item, "abox")) << "no extra bonus";
    EXPECT_FALSE(shown(*item, "timer"));

    // No store answer yet, or a product the store does not sell: "---".
    inapp->requestProducts();
    item->refresh();
    EXPECT_EQ(text(*item, "price"), "---");
    // Delivers the pending answer, so that the "---" below comes from the unsold product and not
    // from missing prices.
    device->store.processEvents();
    config().setString("inapp9", R"({"id":"not_sold","what":"mana200"})");
    auto unsold = row("inapp9");
    unsold->onShow();
    EXPECT_EQ(text(*unsold, "price"), "---");
}

TEST_F(InAppWidgetTest, TheSalePercentBeatsTheBaseOfferByItsManaPerPrice)
{
    startWithRowSales();
    const struct {
        const char* offer;
        std::int32_t percent;
    } cases[] = {
        // 200 mana for "mana200", 1200 for "mana1000": 17 % more per price unit.
        {R"({"id":"mana1000","what":"mana1000","bonus":"mana200"})", 17},
        {R"({"id":"mana1000","what":"mana1000"})", 0},
        {R"({"id":"mana1000","what":"missing_pack"})", 0},
        {R"({"id":"not_sold","what":"mana1000"})", 0},
        {R"({"id":"mana450","what":"mana450"})", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offer);
        // "inapp1" is the base offer and "mana" the commodity counted. An offer's mana is its pack
        // plus its bonus, here 1000 + 200 = 1200. An offer with a missing pack, without a store
        // price or no better than the base gives 0.
        EXPECT_EQ(InAppWidget::salePercent(Json(c.offer), Json(c.offer).get("id").toString(), "inapp1", "mana"),
                  c.percent);
    }
    config().setString("inapp1", R"({"id":"mana200","what":"no_such_pack"})");
    EXPECT_EQ(InAppWidget::salePercent(Json(cases[0].offer), "mana1000", "inapp1", "mana"), 0) << "no base pack";
}

// Packs this large overflowed the percentage's 32-bit products.
TEST_F(InAppWidgetTest, TheSalePercentOfLargePacksIsComputedIn64Bits)
{
    startWithRowSales();
    // The base comes to 200 + 20000000 = 20000200 mana and the offer to 1000 + 200000000 =
    // 200001000. The offer times 100 is already 20000100000, far above the 32-bit limit of
    // 2147483647.
    goods.addBonusPack(R"({"name":"huge_base","day":1,"chance":0,"items":[{"name":"mana","amount":20000000}]})");
    goods.addBonusPack(R"({"name":"huge_offer","day":1,"chance":0,"items":[{"name":"mana","amount":200000000}]})");
    config().setString("inapp1", R"({"id":"mana200","what":"mana200","bonus":"huge_base"})");
    const Json offer(R"({"id":"mana1000","what":"mana1000","bonus":"huge_offer"})");
    EXPECT_EQ(InAppWidget::salePercent(offer, "mana1000", "inapp1", "mana"), 50);
}

// During a doubled sale the extra box shows the sale's extra mana, shown only while the store lists it.
TEST_F(InAppWidgetTest, ADoubledSaleShowsTheExtraMana)
{
    config().setString("inapp3_x2", R"({"id":"mana1000_x2","what":"x2_mana1000"})");
    config().setUInt(cfg::kInappMulx2BonusesEnabled, 1);
    startWithRowSales();
    // The kind marks the sale as doubled, and the sale key leads the row to the second offer,
    // whose id the store must list.
    rowSales.kinds["inapp3"] = 2;
    rowSales.saleKeys["inapp3"] = "inapp3_x2";
    auto item = row("inapp3");
    item->onShow();
    EXPECT_TRUE(shown(*item, "abox"));
    EXPECT_TRUE(shown(*item, "x2box"));
    EXPECT_EQ(text(*item, "x2mana"), "+1000");

    config().setString("inapp3_x2", R"({"id":"not_listed","what":"x2_mana1000"})");
    item->refresh();
    EXPECT_FALSE(shown(*item, "abox")) << "the store does not sell the sale's product";
}

TEST_F(InAppWidgetTest, StarsShowThePercentOrAreRemoved)
{
    startWithRowSales();
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"mana200"})");
    auto item = row("inapp3");
    item->onShow();
    EXPECT_EQ(text(*item, "text_star"), "+17%");

    // Without a percentage the stars go for good; a label outside them is still filled later.
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    // The added label lies outside "stars" under the same name. Once the stars are removed it is
    // the only "text_star" left, so text() below finds this one.
    auto plain = row("inapp3", std::string(kRow) + "<Text name=\"text_star\"/>");
    plain->onShow();
    EXPECT_EQ(plain->findChild("stars", true), nullptr);
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"mana200"})");
    // Reaches the rows through the event bus, so the label is filled without another onShow().
    dispatchNamedEvent("e_update_inapp_widget", nullptr);
    EXPECT_EQ(text(*plain, "text_star"), "+17%");
}

TEST_F(InAppWidgetTest, UnlimitedManaBoughtShowsTheBoughtMark)
{
    startWithRowSales();
    for (bool unlimited : {false, true}) {
        SCOPED_TRACE(unlimited);
        // The row is built after the flag is set, so each pass starts from a fresh layout. Both
        // buy buttons must give way together.
        config().setUInt(cfg::kManaUnlimitedPurchased, unlimited ? 1 : 0);
        auto item = row("inapp7");
        item->onShow();
        EXPECT_EQ(shown(*item, "buy_btn"), !unlimited);
        EXPECT_EQ(shown(*item, "buy_btn_invisible"), !unlimited);
        EXPECT_EQ(shown(*item, "bought_btn"), unlimited);
    }
}

TEST_F(InAppWidgetTest, ARowOfAnEndedSaleHides)
{
    startWithRowSales();
    const std::int64_t now = Clock::nowSeconds();
    auto item = row("inapp8");
    rowSales.offerTimes["inapp8"] = now + 90;
    item->onShow();
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(shown(*item, "timer"));
    EXPECT_EQ(static_cast<InappTimer*>(item->findChild("timer", true))->endTime(), now + 90);

    // The end second itself already counts as over, so an end equal to now hides the row.
    rowSales.offerTimes["inapp8"] = now;
    dispatchNamedEvent("e_update_inapp_widget", nullptr);
    EXPECT_FALSE(item->isVisible());

    // A row without an automatic offer keeps its visibility.
    auto other = row("inapp2");
    // Hidden beforehand, so the test would notice if onShow() switched on a row that has no offer
    // time.
    other->setVisible(false);
    other->onShow();
    EXPECT_FALSE(other->isVisible());
}

TEST_F(InAppWidgetTest, ABonusEndingNowIsNotShown)
{
    startWithRowSales();
    // Taken from the application and not from Clock: no update runs in the loop, so this value
    // stands still and the boundary is exact. The row stops showing the bonus at its end second,
    // though the handler still grants it in that second.
    const std::int64_t now = application->getLastUpdateTime();
    for (std::int64_t end : {now, now + 1}) {
        SCOPED_TRACE(end - now);
        config().setString("inapp2", R"({"id":"mana450","what":"mana450","bonus":"gift","bonusEndTime":)" +
                                         std::to_string(end) + "}");
        auto item = row("inapp2");
        item->onShow();
        EXPECT_EQ(shown(*item, "abox"), end > now);
        EXPECT_EQ(shown(*item, "timer"), end > now);
    }
}

TEST_F(InAppWidgetTest, TheBuyButtonAsksThenSendsTheLayoutsCommand)
{
    startWithRowSales();
    screentest::RecordingCommands log(""); // the application's commands
    auto item = row("inapp3");
    item->onShow();
    // The first entry is the box's message; the others are quoted name and value pairs. cmd_buy
    // names the command to send, and param_buy and param_type become its arguments, giving
    // "buy_energy|inapp3|mana".
    const std::vector<std::string> params = {"SHOP_BUY_INAPP_CONFIRM", "'cmd_buy':'buy_energy'", "'param_buy':'inapp3'",
                                             "'param_type':'mana'"};
    // Goes through the registry to prove that showing the row made it the handler of the command.
    ASSERT_TRUE(CommandHandlerRegistry::instance().dispatch(
        CommandBinding(InAppWidget::kBuyCommand, params, InAppWidget::kBuyCommand)));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].message, "SHOP_BUY_INAPP_CONFIRM");
    EXPECT_EQ(services.shown[0].button1, "SHOP_SCR_BUY");
    EXPECT_EQ(services.shown[0].button2, "DISMISS");

    services.answer("right");
    EXPECT_TRUE(log.calls.empty()) << "dismissed: nothing is bought";
    // The dismissed box is spent, so the row is asked again, this time directly. "left" answers
    // with button1, the buying one.
    ASSERT_TRUE(item->processCommand(InAppWidget::kBuyCommand, params));
    services.answer("left");
    EXPECT_EQ(log.calls, std::vector<std::string>{"buy_energy|inapp3|mana"});
    EXPECT_FALSE(item->processCommand("other", params));
}

// A row that goes leaves the command name: a later buy reaches no destroyed row.
TEST_F(InAppWidgetTest, ADestroyedRowLeavesTheCommandName)
{
    startWithRowSales();
    auto item = row("inapp3");
    item->onShow();
    // The registry hands back the row's own address and does not own it, so the row must withdraw
    // when destroyed, or the name would lead to freed memory.
    EXPECT_EQ(CommandHandlerRegistry::instance().handler(InAppWidget::kBuyCommand), item.get());
    item.reset();
    EXPECT_EQ(CommandHandlerRegistry::instance().handler(InAppWidget::kBuyCommand), nullptr);
}

} // namespace
} // namespace inapptest
