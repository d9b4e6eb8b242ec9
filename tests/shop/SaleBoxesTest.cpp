// The shop's boxes: the in-app bonus box of the main menu and the two sale boxes of the
// automatic offers, on their shipped templates.
#include "InAppFixture.h"

#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/menus/LayoutMainMenu.h"
#include "shop/AutoOffers.h"
#include "shop/SaleHost.h"
#include "shop/boxes/MessageBoxMinP.h"
#include "shop/boxes/MessageBoxShowInAppBonus.h"
#include "shop/boxes/MessageBoxX2.h"

namespace inapptest {
namespace {

// Builds the bonus box and the two sale boxes on their templates, clicks their buttons by name and
// reads the labels back. Offers are written to config and taken up by start(), and a box has its
// pending xml loaded before onShow(). The first fixture supplies goods, bonus packs and templates;
// the second adds a doubled and a super sale and the AutoOffers object that its boxes read. The
// super sale box also sits in the scheduler while it is up, so the tests use scheduler.contains()
// to tell whether it has closed. Label lookups fail the test without stopping it when a name is
// missing.
std::string textOf(Widget& box, const char* name)
{
    auto* label = dynamic_cast<Label*>(box.findChild(name, true));
    EXPECT_NE(label, nullptr) << name;
    return label != nullptr ? label->getText() : std::string();
}

// A missing widget fails the test as well as counting as hidden, so a row renamed in the template
// cannot pass as a hidden one.
bool shown(Widget& box, const char* name)
{
    Widget* widget = box.findChild(name, true);
    EXPECT_NE(widget, nullptr) << name;
    return widget != nullptr && widget->isVisible();
}

// Counts the dismissals that reach the generic box (the tests run without a dialog manager).
template <class Box> class Watched : public Box {
public:
    using Box::Box;
    // The box's own dismissal still runs; the override only adds the count on top.
    void dismiss() override
    {
        Box::dismiss();
        ++dismissals;
    }
    int dismissals = 0;
};

// Prepares the goods and packs that the offers refer to by name. It leaves start() to each test,
// because the offers have to be in config first.
class SaleBoxesTest : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        registerShopLayoutTypes();
        // The bonus packs below name gray and dotted, so both are read in as commodities
        // beforehand.
        device->setFile("shop/frames.xml", "<Commodities><Commodity name=\"gray\"/><Commodity name=\"dotted\"/>"
                                           "</Commodities>");
        goods.readCommodities("shop/frames.xml");
        goods.addBonusPack(R"({"name":"bonus_small","items":[{"name":"mana","amount":20}]})");
        // Mana and gray together: this is the pack behind the row "011", with 50 as its mana
        // amount and 24 as its hours.
        goods.addBonusPack(
            R"({"name":"bonus_frames","items":[{"name":"mana","amount":50},{"name":"gray","amount":24}]})");
        goods.addBonusPack(R"({"name":"starterKitBonus2","items":[{"name":"dotted","amount":12}]})");
        // Neither mana nor a frame, so the bonus box has nothing to show for this pack.
        goods.addBonusPack(R"({"name":"hints_only","items":[{"name":"hint3","amount":2}]})");
        for (const char* name :
             {LayoutMainMenu::kInAppBonusTemplate, MessageBoxX2::kTemplate, MessageBoxMinP::kTemplate})
            device->setFile(application->aspectPath(name), shippedResource(std::string("aspect/1024x768/") + name));
        // Without this key the bonus box stays off, so every test but the one for the default
        // needs it.
        config().setULong("messagebox_inapp_bonus_show", 1);
    }
    // The key is the config entry, such as inapp3, while id and what both name the product. No
    // bonus end time is given.
    void offer(const char* key, const char* id, const char* bonus)
    {
        config().setString(key,
                           std::string(R"({"id":")") + id + R"(","what":")" + id + R"(","bonus":")" + bonus + R"("})");
    }
    void click(ZMessageBox& box, const char* name)
    {
        // The ASSERT leaves only this helper: with a missing button the test fails, but the
        // calling test runs on.
        auto* button = dynamic_cast<ZButton*>(box.findChild(name, true));
        ASSERT_NE(button, nullptr) << name;
        box.onButtonClicked(button);
    }
};

// ---- the in-app bonus box

TEST_F(SaleBoxesTest, TheBonusBoxIsOffByDefault)
{
    config().remove("messagebox_inapp_bonus_show");
    offer("inapp3", "mana1000", "bonus_frames");
    start();
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow(40));
    // There is no new start() after this, so the key has to be read at each call of shouldShow().
    config().setULong("messagebox_inapp_bonus_show", 1);
    EXPECT_TRUE(MessageBoxShowInAppBonus::shouldShow(40));
}

TEST_F(SaleBoxesTest, TheHighestNumberedOfferWithABonusIsShown)
{
    offer("inapp2", "mana450", "bonus_small");
    offer("inapp5", "mana10000", "bonus_frames");
    start();
    // Both offers carry a bonus, and the pack's name tells which won: bonus_frames belongs to
    // inapp5, bonus_small to inapp2.
    const BonusPack* pack = MessageBoxShowInAppBonus::chooseBonus(*inapp);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, "bonus_frames");
}

TEST_F(SaleBoxesTest, TheChoiceRuleNumbersOnlyInappZeroToNineteen)
{
    // The rule asks whether a goes over b, with null for no offer. A numbered key beats none, a
    // lower number and the starter kit. inapp20 is past the numbered range and so counts like the
    // kit: it does not even win over the kit.
    const std::string inapp2 = "inapp2", inapp5 = "inapp5", inapp20 = "inapp20", kit = "inappStarterKit";
    const struct {
        const std::string* a;
        const std::string* b;
        bool later;
    } cases[] = {
        {&inapp2, nullptr, true}, {nullptr, &inapp2, false}, {&inapp5, &inapp2, true}, {&inapp2, &inapp5, false},
        {&inapp20, &kit, false},  {&inapp2, &kit, true},     {&kit, &inapp2, false},   {&kit, &kit, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxShowInAppBonus::isLaterOffer(c.a, c.b), c.later)
            << (c.a ? *c.a : "none") << " over " << (c.b ? *c.b : "none");
}

TEST_F(SaleBoxesTest, TheStarterKitsBonusWaitsForFifteenElements)
{
    offer("inappStarterKit", "inappStarterKit", "starterKitBonus2");
    start();
    // A numbered offer is already shown from 8 elements, as the next test checks; the kit's bonus
    // has its own limit, with 14 as the last refusal and 15 as the first showing.
    const struct {
        std::uint32_t elements;
        bool shown;
    } cases[] = {{7, false}, {10, false}, {14, false}, {15, true}};
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxShowInAppBonus::shouldShow(c.elements), c.shown) << c.elements;
}

TEST_F(SaleBoxesTest, ABonusOfOtherGoodsOrAnyBonusOnASteamStoreShowsNoBox)
{
    offer("inapp3", "mana1000", "hints_only");
    start();
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow(40));
    offer("inapp3", "mana1000", "bonus_frames");
    // The entry under inapp3 was replaced, so start() runs again before the manager is asked about
    // the new bonus.
    start();
    EXPECT_TRUE(MessageBoxShowInAppBonus::shouldShow(8));
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow(7));
    // The store is recognised by a word inside a longer name and regardless of capitals. 40
    // elements would otherwise be plenty.
    device->storeName = "Valve STEAM store";
    EXPECT_FALSE(MessageBoxShowInAppBonus::shouldShow(40));
}

TEST_F(SaleBoxesTest, FiftyManaAndADayOfGrayShowTheRowOneOneWithItsAmounts)
{
    offer("inapp3", "mana1000", "bonus_frames");
    start();
    MessageBoxShowInAppBonus box(LayoutMainMenu::kInAppBonusTemplate);
    box.loadPendingXml();
    box.onShow();
    // With these six hidden and "011" visible, exactly one of the seven rows shows.
    for (const char* row : {"001", "010", "100", "101", "110", "111"})
        EXPECT_FALSE(shown(box, row)) << row;
    ASSERT_TRUE(shown(box, "011"));
    // The labels are searched for inside the row and not the whole box, so a label of the same
    // name in another row cannot answer.
    Widget& row = *box.findChild("011", true);
    EXPECT_EQ(textOf(row, "mana_amount"), "50");
    EXPECT_EQ(textOf(row, "mana_amount_shadow"), "50");
    // The pack's amount of gray, 24, is shown as hours.
    EXPECT_EQ(textOf(row, "gray_time"), "24h");
}

TEST_F(SaleBoxesTest, TheBonusBoxsCloseButtonStaysAndAnyOtherOpensTheManaShop)
{
    offer("inapp3", "mana1000", "bonus_frames");
    start();
    // The opened layouts add up over both passes, so close has to come first: 0 after it, then 1
    // after middle.
    for (const char* button : {"close", "middle"}) {
        Watched<MessageBoxShowInAppBonus> box(LayoutMainMenu::kInAppBonusTemplate);
        box.loadPendingXml();
        box.onShow();
        click(box, button);
        // At least one, not exactly one: a click may reach dismiss() by more than one way.
        EXPECT_GE(box.dismissals, 1) << button;
        EXPECT_EQ(services.layouts.size(), std::string(button) == "close" ? 0u : 1u) << button;
    }
    EXPECT_EQ(services.layouts, std::vector<std::string>{"ShopMoney"});
}

// ---- the sale boxes of the automatic offers

class NoBoxHost : public SaleHost { };

// A super sale that runs for another hour.
class RunningSale : public InAppSales {
public:
    // The result is an absolute end time in seconds, not a time left; other keys get 0.
    std::int64_t getOfferTime(const std::string& key) const override
    {
        return key == "inappSuper" ? Clock::nowSeconds() + 3600 : 0;
    }
};

// Adds a doubled sale for inapp3 and a super sale whose bonus is 20 mana. Neither has been set
// running, so boxes built on offers see both sales as over.
class SaleBoxesOffersTest : public SaleBoxesTest {
protected:
    void SetUp() override
    {
        SaleBoxesTest::SetUp();
        config().setString("inapp3_x2", R"({"id":"mana1000_x2","what":"x2_mana1000"})");
        config().setString("inappSuper", R"({"id":"mana450_super","what":"mana450","bonus":"bonus_small"})");
        start();
        // This has to follow start(), since inapp is dereferenced here.
        offers = std::make_unique<AutoOffers>(config(), *inapp, host, &scheduler);
    }
    void TearDown() override
    {
        // The offers were built on the manager, the host and the scheduler, so they go before the
        // base fixture takes its parts down.
        offers.reset();
        SaleBoxesTest::TearDown();
    }
    // Declared before offers, which is built on it: members are destroyed in reverse order, so the
    // host lasts longer.
    NoBoxHost host;
    std::unique_ptr<AutoOffers> offers;
};

TEST_F(SaleBoxesOffersTest, AnEndedDoubledSaleKeepsTheTemplatesTextsAndCloseOnlyCloses)
{
    Watched<MessageBoxX2> box(MessageBoxX2::kTemplate, "inapp3", *offers);
    box.loadPendingXml();
    // Read before onShow() to catch the template's own text. With no sale running, showing the box
    // must leave all three price labels at it, while the sale label is still filled in.
    const std::string before = textOf(box, "new_price");
    box.onShow();
    for (const char* name : {"old_price", "new_price", "new_price_shadow"})
        EXPECT_EQ(textOf(box, name), before) << name;
    EXPECT_EQ(textOf(box, "sale"), "SALE_X2_BONUS");
    click(box, "close");
    EXPECT_GE(box.dismissals, 1);
    EXPECT_EQ(box.getResult(), ZMessageBox::kClose);
    EXPECT_TRUE(services.layouts.empty());
}

TEST_F(SaleBoxesOffersTest, TheSuperSalesCloseTurnsItRedKeepingTheFirstPagesTexts)
{
    // One text with two placeholders but only one value to fill in, so the %d tests what happens
    // to the one left over.
    device->setFile("loc/EN/interface.xml", "<Localization><String name=\"MESSAGEBOX_MINP_INFO_1\">Now %s mana %d!"
                                            "</String></Localization>");
    Localization texts("loc", "EN");
    CharsetRetriever charset;
    texts.setLanguage("EN", charset);
    Localization::setInstance(&texts);
    RunningSale sale;
    MessageBoxMinP box(MessageBoxMinP::kTemplate, "inapp3", "inappSuper", sale, &scheduler);
    box.loadPendingXml();
    box.onShow();
    // texts is a local object, so the global pointer to it is cleared within the test. From here
    // on texts have no translation, which is why the second page's labels are compared with bare
    // keys.
    Localization::setInstance(nullptr);
    EXPECT_TRUE(scheduler.contains(&box));
    EXPECT_TRUE(shown(box, "bluetape"));
    EXPECT_FALSE(shown(box, "redtape"));
    // The 450 mana of mana450 plus the 20 of its bonus_small pack make 470.
    EXPECT_EQ(textOf(box, "mana_new"), "470");
    EXPECT_EQ(textOf(box, "mana_old"), "1000");
    // The translated format goes through the checked formatter: the stray %d stays as written.
    const std::string info = textOf(box, "text_info");
    EXPECT_EQ(info, "Now 470 mana %d!");
    EXPECT_FALSE(textOf(box, "time").empty());

    click(box, "close_button");
    // The first close only turns the page; it takes a second one to leave the scheduler.
    EXPECT_TRUE(scheduler.contains(&box)) << "still up";
    EXPECT_TRUE(box.isSecondPage());
    EXPECT_FALSE(shown(box, "bluetape"));
    EXPECT_TRUE(shown(box, "redtape"));
    EXPECT_FALSE(shown(box, "content_blue"));
    EXPECT_TRUE(shown(box, "content_red"));
    EXPECT_EQ(textOf(box, "text_close_button"), "MESSAGEBOX_NO2_SUPER_OFFER");
    EXPECT_EQ(textOf(box, "text_name"), "MESSAGEBOX_MINP_NAME_2");
    EXPECT_EQ(textOf(box, "mana_new"), "470");
    EXPECT_EQ(textOf(box, "mana_old"), "1000");
    EXPECT_EQ(textOf(box, "text_info"), info);

    click(box, "close_button");
    EXPECT_FALSE(scheduler.contains(&box)) << "closed";
    // Hiding comes before the check so that a purchase sent at that point would be caught too.
    box.onHide();
    EXPECT_TRUE(services.commands.empty()) << "a refusal buys nothing";
}

TEST_F(SaleBoxesOffersTest, OkOnEitherPageSendsOneBuyWithTheSaleKey)
{
    for (bool secondPage : {false, true}) {
        services.commands.clear();
        MessageBoxMinP box(MessageBoxMinP::kTemplate, "inapp3", "inappSuper", *offers, &scheduler);
        box.loadPendingXml();
        box.onShow();
        if (secondPage)
            click(box, "close_button");
        click(box, "ok_button");
        EXPECT_FALSE(scheduler.contains(&box)) << "closed";
        // A second click and a second onHide() try to send the purchase again; one command must
        // remain. It carries the sale key inappSuper, not the offer key inapp3.
        click(box, "ok_button");
        box.onHide();
        box.onHide();
        EXPECT_EQ(services.commands, std::vector<std::string>{"buy_energy inappSuper"}) << secondPage;
    }
}

TEST_F(SaleBoxesOffersTest, WithTheSuperSaleOffTheSecondPageClosesAtTheNextTick)
{
    // Everything below depends on the sale being off, so the test stops here if it is not.
    ASSERT_FALSE(offers->superSaleMode());
    MessageBoxMinP box(MessageBoxMinP::kTemplate, "inapp3", "inappSuper", *offers, &scheduler);
    box.loadPendingXml();
    box.onShow();
    scheduler.update(ZTime::fromMilliseconds(150.0));
    EXPECT_TRUE(scheduler.contains(&box)) << "the first page never closes by itself";
    EXPECT_FALSE(box.isSecondPage());
    // The second page's first tick runs as it shows.
    click(box, "close_button");
    EXPECT_TRUE(box.isSecondPage());
    EXPECT_FALSE(scheduler.contains(&box)) << "closed at the tick";
}

// A box freed while its countdown runs leaves the scheduler: the next tick reaches nothing.
TEST_F(SaleBoxesOffersTest, AFreedSuperSaleBoxLeavesTheScheduler)
{
    auto box = std::make_unique<MessageBoxMinP>(MessageBoxMinP::kTemplate, "inapp3", "inappSuper", *offers, &scheduler);
    box->loadPendingXml();
    box->onShow();
    ASSERT_TRUE(scheduler.contains(box.get()));
    // Kept only to compare addresses after the box is freed; it must not be dereferenced.
    const MessageBoxMinP* gone = box.get();
    box.reset();
    EXPECT_FALSE(scheduler.contains(gone));
    // If the freed box were still registered, this tick would call into released memory.
    scheduler.update(ZTime::fromMilliseconds(150.0));

    // Closed at once with all boxes, on its first page too.
    MessageBoxMinP closed(MessageBoxMinP::kTemplate, "inapp3", "inappSuper", *offers, &scheduler);
    closed.loadPendingXml();
    closed.onShow();
    closed.closeImmediately();
    EXPECT_FALSE(scheduler.contains(&closed));
}

// The sale boxes are queued to be freed by the application once they have gone.
TEST_F(SaleBoxesOffersTest, TheOffersQueueTheirBoxesToBeFreed)
{
    // The last argument picks the box: false queues a MessageBoxX2, true a MessageBoxMinP that
    // also takes the sale key.
    host.showSaleBox(*offers, "inapp3", "", false);
    host.showSaleBox(*offers, "inapp3", "inappSuper", true);
    ASSERT_EQ(services.boxes.size(), 2u);
    EXPECT_NE(dynamic_cast<MessageBoxX2*>(services.boxes[0].get()), nullptr);
    auto* super = dynamic_cast<MessageBoxMinP*>(services.boxes[1].get());
    ASSERT_NE(super, nullptr);
    EXPECT_EQ(super->saleKey(), "inappSuper");
    EXPECT_EQ(super->offerKey(), "inapp3");
}

} // namespace
} // namespace inapptest
