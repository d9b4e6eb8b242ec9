// The sale actions of the play screens, switched on as the tests may: the rotation table,
// the delay, the two boxes and what buying in them does.
#include "InAppFixture.h"

#include "core/events/EventBus.h"
#include "render/widgets/Label.h"
#include "screens/ZMessageBox.h"
#include "shop/ActionNotification.h"
#include "shop/ActionTable.h"

namespace inapptest {
namespace {

// Drives an ActionNotification widget against a rotation table kept in config, and checks which
// offer it proposes, when, and what the resulting box buys. Offers come from two config sources,
// an inapp2 entry with a bonus end time and the price_shop_discounts map. A proposal lands in
// services.boxes, from where shownBox() loads it, shows it and tells the widget. The tests buy in
// two steps: a click on the box, then dialogClosed() on the widget. SetUp turns on a static switch
// that TearDown turns off again, so it does not leak into other tests.
class SaleActionsTest : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        registerShopLayoutTypes();
        InAppManager::allowSaleActionsForTests(true);
        // One purchase of hint2 grants 24 and costs the config value 100. Later tests rely on
        // both: "+24" in the box, a price of 70 at 30 percent off, and mana going from 100 to 30.
        device->setFile("shop/dear.xml", "<Commodities><Commodity name=\"hint2\" price=\"price_shop_hint2\" "
                                         "icon_big=\"shop/icon_hint3_big.png\" amount=\"24\"/></Commodities>");
        goods.readCommodities("shop/dear.xml");
        config().setULong("price_shop_hint2", 100);
        // The templates are read from the shipped 1024x768 set but stored under the path the
        // application resolves, where the boxes look for them.
        for (const char* name : {ActionNotification::kBankTemplate, ActionNotification::kShopTemplate})
            device->setFile(application->aspectPath(name), shippedResource(std::string("aspect/1024x768/") + name));
        device->setFile(application->resourcePath(ActionNotification::kIconsFile), shippedResource("data/inapp.xml"));
        // now() reads the time of the last application update, so one update has to run before a
        // test derives a bonus end time from it.
        application->update(ZTime());
        start();
        frames();
        setMana(1000);
        widget = std::make_unique<ActionNotification>();
    }
    void TearDown() override
    {
        // The widget goes first, while the application and services it works with are still up.
        widget.reset();
        InAppManager::allowSaleActionsForTests(false);
        InAppTest::TearDown();
    }
    std::int64_t now() const { return application->getLastUpdateTime(); }
    void inappAction() { config().setString("inapp2", bonusOffer("mana450", now() + 3600)); }
    static std::string bonusOffer(const char* id, std::int64_t end)
    {
        // The end time is written as a bare JSON number in seconds, without quotes.
        return std::string(R"({"id":")") + id + R"(","what":")" + id + R"(","bonus":"gift","bonusEndTime":)" +
               std::to_string(end) + "}";
    }
    void setMana(std::uint64_t amount)
    {
        // Emptying the balance before adding makes the result exactly the given amount, whatever
        // the player started with.
        Commodity* mana = goods.getCommodity("mana");
        mana->subtract(mana->getAmount());
        mana->add(amount, false);
    }
    // The last queued box, shown with the widget told.
    ZMessageBox& shownBox()
    {
        // Needs at least one queued box, since back() on an empty list is undefined. Calling this
        // again without a new proposal shows the same box once more.
        ZMessageBox& box = *services.boxes.back();
        box.loadPendingXml();
        box.onShow();
        widget->dialogShown(&box, 1);
        return box;
    }
    static std::string text(Widget& box, const char* name)
    {
        auto* label = dynamic_cast<Label*>(box.findChild(name, true));
        // The placeholder turns a missing label into a failed comparison with a readable value
        // instead of a null dereference.
        return label != nullptr ? label->getText() : "(none)";
    }
    std::string savedTable() { return config().getString(ActionTable::kSavedKey); }

    std::unique_ptr<ActionNotification> widget;
};

TEST_F(SaleActionsTest, SwitchedOffNothingIsProposedOrSaved)
{
    // SetUp built the widget with the switch on, so this also checks that the switch counts at the
    // moment of proposing and not just at construction.
    InAppManager::allowSaleActionsForTests(false);
    inappAction();
    widget->onShow();
    dispatchNamedEvent(ActionNotification::kShowEvent, nullptr);
    EXPECT_TRUE(services.boxes.empty());
    EXPECT_TRUE(savedTable().empty());
}

TEST_F(SaleActionsTest, ShowingProposesWithARunningBonusFromElevenElements)
{
    // Both limits are tried at their edge: the bonus must have time left, so 0 s fails and 1 s
    // passes, and 10 elements fail where 11 pass.
    const struct {
        std::int64_t remaining;
        std::size_t elements;
        bool proposes;
    } cases[] = {{3600, 10, false}, {3600, 11, true}, {0, 11, false}, {1, 40, true}};
    for (const auto& c : cases)
        EXPECT_EQ(ActionNotification::proposesOnShow(c.remaining, c.elements), c.proposes)
            << c.remaining << " s, " << c.elements << " elements";
}

TEST_F(SaleActionsTest, ASecondProposalWithinTheDelayWaitsUnlessForced)
{
    inappAction();
    widget->showAction();
    ASSERT_EQ(services.boxes.size(), 1u);
    EXPECT_EQ(widget->current().name, "inapp2");
    EXPECT_EQ(services.queued.back().button1, "ACTION_BUY_NOW");
    EXPECT_EQ(services.queued.back().button2, "x");
    // The time of the proposal is saved along with the rotation, which is what the delay is
    // measured from.
    EXPECT_NE(savedTable().find("\"lastTimeShow\":" + std::to_string(now())), std::string::npos) << savedTable();
    widget->showAction();
    EXPECT_EQ(services.boxes.size(), 1u) << "within the delay";
    // The forced path is the named event, sent between onShow() and onHide(); a direct
    // showAction() respects the delay.
    widget->onShow();
    dispatchNamedEvent(ActionNotification::kShowEvent, nullptr);
    EXPECT_EQ(services.boxes.size(), 2u) << "forced";
    widget->onHide();
}

TEST_F(SaleActionsTest, ANewInAppActionComesFirstThenGoesBehindTheOthers)
{
    inappAction();
    config().setString("price_shop_discounts", R"({"hint2":-30})");
    widget->onShow();
    std::vector<std::string> proposed;
    // Three forced proposals over two actions show the rotation: inapp2 is new and comes first,
    // then goes behind hint2, and is back on the third round.
    for (int i = 0; i < 3; ++i) {
        dispatchNamedEvent(ActionNotification::kShowEvent, nullptr);
        proposed.push_back(widget->current().name);
    }
    widget->onHide();
    EXPECT_EQ(proposed, (std::vector<std::string>{"inapp2", "hint2", "inapp2"}));
    EXPECT_EQ(services.boxes.size(), 3u);
}

TEST_F(SaleActionsTest, DiscountsOfMinusThirtyAndThirtyAreAlike)
{
    EXPECT_EQ(ActionTable::discountedPrice(100, -30), 70u);
    EXPECT_EQ(ActionTable::discountedPrice(100, 30), 70u);
    // The kept discount is always negative or 0 and never beyond -100: 30 becomes -30, 150 becomes
    // -100. The last case is the smallest 32-bit value, whose negation does not fit in 32 bits.
    const struct {
        std::int64_t percent;
        int kept;
    } cases[] = {{-30, -30}, {30, -30}, {0, 0}, {150, -100}, {-250, -100}, {-2147483648LL, -100}};
    for (const auto& c : cases)
        EXPECT_EQ(ActionTable::clampDiscount(c.percent), c.kept) << c.percent;
    EXPECT_EQ(ActionTable::discountedPrice(100, 150), 0u) << "no price below 0";
    for (const char* discounts : {R"({"hint2":-30})", R"({"hint2":30})"}) {
        SCOPED_TRACE(discounts);
        config().setString("price_shop_discounts", discounts);
        // Dropping the saved table also drops the time of the last proposal, so the second pass is
        // not held back by the delay of the first.
        config().remove(ActionTable::kSavedKey);
        widget->showAction();
        ASSERT_FALSE(services.boxes.empty());
        ZMessageBox& box = shownBox();
        EXPECT_EQ(text(box, "price"), "100");
        EXPECT_EQ(text(box, "discount"), "70");
        EXPECT_EQ(text(box, "discount_percent"), "-30%");
        EXPECT_EQ(text(box, "qty"), "+24");
    }
}

TEST_F(SaleActionsTest, ADiscountDearerThanTheManaIsNeverChosen)
{
    config().setString("price_shop_discounts", R"({"hint2":-30})");
    // At 30 percent off, hint2 costs 70, so 69 mana is one short and 70 is just enough.
    setMana(69);
    widget->showAction();
    EXPECT_TRUE(services.boxes.empty());
    setMana(70);
    config().remove(ActionTable::kSavedKey);
    widget->showAction();
    EXPECT_EQ(services.boxes.size(), 1u);
}

TEST_F(SaleActionsTest, TheBankBoxBuysTheOfferAndTheShopBoxPaysTheDiscountedPrice)
{
    inappAction();
    widget->showAction();
    ZMessageBox& bank = shownBox();
    EXPECT_EQ(text(bank, "new_price"), "$1.99");
    bank.onButtonClicked(bank.getButton("left"));
    widget->dialogClosed(&bank, 1);
    // The command carries the config key inapp2, not the product id mana450.
    EXPECT_EQ(services.commands, std::vector<std::string>{"buy_energy inapp2"});

    // The bonus now ended a second ago, which leaves the hint2 discount as the only action to
    // propose.
    config().setString("inapp2", bonusOffer("mana450", now() - 1));
    config().setString("price_shop_discounts", R"({"hint2":-30})");
    setMana(100);
    dispatchNamedEvent(ActionNotification::kShowEvent, nullptr);
    widget->onShow();
    dispatchNamedEvent(ActionNotification::kShowEvent, nullptr);
    widget->onHide();
    ASSERT_EQ(widget->current().name, "hint2");
    const std::uint64_t before = amount("hint2");
    ZMessageBox& shop = shownBox();
    shop.onButtonClicked(shop.getButton("right"));
    widget->dialogClosed(&shop, 1);
    EXPECT_EQ(mana(), 100u) << "the right button buys nothing";
    // Shown once more, this time answered with the left button: 100 mana less the price of 70
    // leaves 30.
    ZMessageBox& again = shownBox();
    again.onButtonClicked(again.getButton("left"));
    widget->dialogClosed(&again, 1);
    EXPECT_EQ(mana(), 30u);
    EXPECT_EQ(amount("hint2"), before + 24);
}

// The saved rotation is outside data: anything unreadable starts a new rotation.
TEST_F(SaleActionsTest, AnUnreadableSavedTableStartsANewRotation)
{
    inappAction();
    // Four kinds of damage: no JSON at all, an array at the top, wrong types for items and
    // lastTimeShow, and a text where showIn needs a number. Each must give the same table as no
    // saved state: one item due at 1 and a last show time of 0.
    for (const char* saved :
         {"not json", "[1,2]", R"({"items":[],"lastTimeShow":"x"})", R"({"items":{"inapp2":{"showIn":"soon"}}})"}) {
        SCOPED_TRACE(saved);
        config().setString(ActionTable::kSavedKey, saved);
        ActionTable table;
        table.build(config(), now());
        ASSERT_EQ(table.items().size(), 1u);
        EXPECT_EQ(table.items()[0].showIn, 1);
        EXPECT_EQ(table.lastTimeShow(), 0);
    }
}

} // namespace
} // namespace inapptest
