/*
 * Checks the timed sales that AutoOffers starts by itself: when they begin, how long they run,
 * what they change in the shop and what the state file brings back. A test writes switches into
 * the config and then loads the presets from the fake device; after that, sales start from a
 * scheduler tick, which looks at the host's element count and the mana amount, from a named event,
 * or from a purchase that is taken over. Results are read from the offers, from the boxes the host
 * has recorded and from the in-app manager the offers are attached to. The clock is moved in
 * milliseconds, while sale times count in seconds.
 */
#include "InAppFixture.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "render/widgets/Widget.h"
#include "shop/AutoOffers.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"
#include "shop/SaleHost.h"

namespace inapptest {
namespace {

// Stands between the offers and the game's screens: it answers with the element count and screen a
// test has set, and writes a box down as text where a real host would open it.
class RecordingHost : public SaleHost {
public:
    std::uint32_t openedMainElements() override { return elements; }
    Widget* currentScreen() override { return screen; }
    void showSaleBox(AutoOffers&, const std::string& offerKey, const std::string& saleKey, bool superSale) override
    {
        // A super sale gives "super inapp3 inappSuper" and a doubled one "x2 inapp3". An empty
        // sale key adds no blank at the end, so tests can compare the whole string.
        boxes.push_back((superSale ? "super " : "x2 ") + offerKey + (saleKey.empty() ? "" : " " + saleKey));
    }
    std::uint32_t elements = 0;
    // Not owned. A test that sets it must keep the widget alive while the offers may ask for it.
    Widget* screen = nullptr;
    std::vector<std::string> boxes;
};

// The auto_offer_ entries are start conditions with their periods in seconds. The last two are
// named after products and serve the super sale: inapp3 points to inappSuper, whose own entry
// gives the 7200 seconds but names no further product.
constexpr const char* kPresets =
    "<Presets>"
    "<Offer id=\"auto_offer_gt_32_elements\" period=\"3600\" bonus_type=\"inapp_mana_x2\" inapp_info_id=\"inapp3\"/>"
    "<Offer id=\"auto_offer_gt_50_elements\" period=\"3600\" bonus_type=\"discount\"/>"
    "<Offer id=\"auto_offer_lt_100_mp\" period=\"600\" bonus_type=\"inapp_mana_x2\" inapp_info_id=\"inapp4\"/>"
    "<Offer id=\"auto_offer_lt_100_mp3\" period=\"600\" bonus_type=\"inapp_discount_x2\"/>"
    "<Offer id=\"auto_offer_gt_2500_mp\" period=\"600\" bonus_type=\"discount\"/>"
    "<Offer id=\"auto_offer_create_i_artifact\" period=\"60\" bonus_type=\"discount\"/>"
    "<Offer id=\"auto_offer_create_gt_i_artifact\" period=\"60\" bonus_type=\"discount\" repeat=\"1\"/>"
    "<Offer id=\"auto_offer_quest_completed\" period=\"60\" bonus_type=\"discount\"/>"
    "<Offer id=\"inapp3\" period=\"7200\" inapp_info_id=\"inappSuper\"/>"
    "<Offer id=\"inappSuper\" period=\"7200\"/>"
    "</Presets>";

class AutoOffersTest : public InAppTest {
protected:
    void SetUp() override
    {
        InAppTest::SetUp();
        device->setFile("res/data/auto_offers_presets.xml", kPresets);
        // The doubled product is looked up under the offer's key with _x2 added, so inapp3 leads
        // to inapp3_x2. Its "what" member is the text that getSaleBonusName later returns for
        // mana1000.
        config().setString("inapp3_x2", R"({"id":"mana1000_x2","what":"x2_mana1000"})");
        config().setString("inapp4_x2", R"({"id":"mana1000_x2","what":"x2_mana1000"})");
        // Well past the starter kit's window.
        config().setULong("notify_first_run_time", static_cast<unsigned long>(Clock::nowSeconds() - 200000));
        start();
        offers = std::make_unique<AutoOffers>(config(), *inapp, host, &scheduler);
        // From here on the manager asks the offers about purchases, which is how buy() can be
        // taken over by a sale.
        inapp->setSales(offers.get());
    }
    void TearDown() override
    {
        // The manager holds a plain pointer to the offers, so it is cleared before they are
        // destroyed. The check is needed because one test destroys the manager itself.
        if (inapp)
            inapp->setSales(nullptr);
        // The offers were built on the config, manager and scheduler of the base fixture, so they
        // have to go before the base tears those down.
        offers.reset();
        InAppTest::TearDown();
    }
    // Reads the presets and then the recorded sales from the state file. Calling it on a fresh
    // AutoOffers with that file still in place acts as a restart of the game.
    void setupOffers() { offers->setup("res/data/auto_offers_presets.xml", "cache/auto_offers.xml"); }
    // Turns on the sales that start from conditions, both doubled products and discounts, and
    // loads the presets. The super sale has a switch of its own, which is not touched here.
    void triggerMode()
    {
        config().setUInt("auto_offers_enabled", 1);
        config().setUInt("inapp_mulx2_bonuses_enabled", 1);
        config().setUInt("auto_shop_discount_bonuses_enabled", 1);
        setupOffers();
    }
    // Moves the scheduler on by one period of the offers, so that they look at their conditions
    // once. The clock stays where it is: two ticks in a row still leave a new sale its full 3600
    // seconds.
    void tick() { scheduler.update(ZTime::fromSeconds(AutoOffers::kTickSeconds)); }
    // The keys come in the order of the state, which the tests expect to be sorted by id.
    std::vector<std::string> recorded() const
    {
        std::vector<std::string> keys;
        for (const auto& [key, time] : offers->state())
            keys.push_back(key);
        return keys;
    }
    // Takes away the whole current amount before adding, so the result does not depend on what the
    // good held: from 500, setMana(50) subtracts 500 and then adds 50.
    void setMana(std::uint64_t amount)
    {
        Commodity* mana = goods.getCommodity("mana");
        mana->subtract(mana->getAmount());
        mana->add(amount, false);
    }

    // Declared before offers, which is built on it: members are destroyed in reverse order, so the
    // host outlives them.
    RecordingHost host;
    std::unique_ptr<AutoOffers> offers;
};

// Sets up what would start sales if the switches were on: 50 mana is under the low bound, 60
// elements are over both element bounds, and an artifact is created. With the switches off, -1
// means no offer, 0 means no time or discount, and interceptPurchase returns false so that a
// purchase goes its normal way.
TEST_F(AutoOffersTest, WithBothModesOffNothingRunsOrStarts)
{
    setupOffers();
    setMana(50);
    host.elements = 60;
    tick();
    dispatchNamedEvent(kEventArtifactCreation, nullptr);
    EXPECT_TRUE(recorded().empty());
    EXPECT_EQ(offers->getOfferKind("inapp3"), -1);
    EXPECT_EQ(offers->getOfferTime("inapp3"), 0);
    EXPECT_EQ(offers->getRemainingTime(), 0);
    EXPECT_EQ(offers->getShopDiscount(goods.getCommodity("mana")), 0);
    EXPECT_FALSE(offers->interceptPurchase("inapp3"));
    EXPECT_TRUE(host.boxes.empty());
}

// The ids say gt and lt, yet the bounds themselves count: 32 elements start gt_32, 100 mana start
// lt_100 and 2500 mana start gt_2500, while 31, 101 and 2499 start nothing.
TEST_F(AutoOffersTest, ThresholdsIncludeTheirBounds)
{
    struct Case {
        const char* label;
        std::uint32_t elements;
        std::uint64_t mana;
        std::vector<std::string> started;
    };
    // The element cases hold 101 mana, which lies between the two mana bounds, and the mana cases
    // hold 0 elements, so one kind of condition is tried at a time.
    const Case cases[] = {
        {"31 elements, 101 mana", 31, 101, {}},
        {"32 elements", 32, 101, {"auto_offer_gt_32_elements"}},
        {"50 elements", 50, 101, {"auto_offer_gt_32_elements", "auto_offer_gt_50_elements"}},
        {"100 mana", 0, 100, {"auto_offer_lt_100_mp", "auto_offer_lt_100_mp3"}},
        {"2499 mana", 0, 2499, {}},
        {"2500 mana", 0, 2500, {"auto_offer_gt_2500_mp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A recorded sale does not start again, so the file is removed before the presets are
        // loaded anew. Otherwise the sales of one case would show up in the next.
        device->removeFile("cache/auto_offers.xml");
        triggerMode();
        host.elements = c.elements;
        setMana(c.mana);
        tick();
        std::vector<std::string> expected = c.started;
        // recorded() follows the key order of the state, so the expected list is sorted to match
        // however a case is written.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(recorded(), expected);
    }
}

// The second tick finds the condition still met but the sale already recorded, so there is one box
// and not two. 500 mana lies clear of both mana bounds and keeps those presets out of the result.
TEST_F(AutoOffersTest, ADoubledSaleStartsOnceWithItsBoxAndDoublesTheOffer)
{
    triggerMode();
    host.elements = 32;
    setMana(500);
    tick();
    tick();
    EXPECT_EQ(host.boxes, std::vector<std::string>{"x2 inapp3"}) << "recorded: never again";
    EXPECT_EQ(offers->getOfferKind("inapp3"), 2);
    ASSERT_NE(inapp->getInAppInfoByName("mana1000"), nullptr);
    // While the sale runs, looking the product up by its name gives the doubled entry in place of
    // the plain one.
    EXPECT_EQ(inapp->getInAppInfoByName("mana1000")->key, "inapp3_x2");
    EXPECT_EQ(offers->getRemainingTime(), 3600);
    EXPECT_EQ(offers->getSaleProductId("inapp3"), "inapp3_x2");
    EXPECT_EQ(offers->getSaleBonusName("mana1000"), "x2_mana1000");
    // SetUp put the first run 200000 seconds back, so the starter kit is over and cannot stand in
    // the way of a sale.
    EXPECT_FALSE(inapp->isStarterKitActive());
}

// A sale started at T with a period of 3600 ends at T + 3600. At that very second it still counts
// as running, and one second later the kind is -1.
TEST_F(AutoOffersTest, ASaleRunsUntilItsEndSecondIncluded)
{
    triggerMode();
    host.elements = 32;
    tick();
    clock.advance(3600 * 1000);
    EXPECT_EQ(offers->getOfferKind("inapp3"), 2) << "end == now still runs";
    clock.advance(1000);
    EXPECT_EQ(offers->getOfferKind("inapp3"), -1);
    EXPECT_EQ(offers->getRemainingTime(), 0);
}

// Fault guarded: the sales consumed the events they heard, so other listeners of "the next
// episode" and "game complete" never got them.
TEST_F(AutoOffersTest, ArtifactsQuestsAndEpisodesStartSalesAndConsumeNoEvent)
{
    triggerMode();
    // Made after the offers are set up, so it is a later listener of the same events and shows
    // whether they were passed on.
    testsupport::EventRecorder after({kEventArtifactCreation, kEventStepNextEpisode, kEventGameComplete});
    dispatchNamedEvent(kEventArtifactCreation, nullptr);
    dispatchNamedEvent(kEventArtifactCreation, nullptr);
    EXPECT_EQ(recorded(),
              (std::vector<std::string>{"auto_offer_create_gt_i_artifact", "auto_offer_create_i_artifact"}));
    const std::int64_t firstStart = offers->state().at("auto_offer_create_i_artifact").timeStart;
    // Ten seconds is well inside the 60 second period. The preset without repeat keeps its first
    // start, while the one with repeat="1" takes a new start although its earlier run has not
    // ended.
    clock.advance(10'000);
    dispatchNamedEvent(kEventArtifactCreation, nullptr);
    EXPECT_EQ(offers->state().at("auto_offer_create_i_artifact").timeStart, firstStart) << "never again";
    EXPECT_EQ(offers->state().at("auto_offer_create_gt_i_artifact").timeStart, firstStart + 10)
        << "a repeating preset starts again";
    dispatchNamedEvent(kEventStepNextEpisode, nullptr);
    dispatchNamedEvent(kEventGameComplete, nullptr);
    EXPECT_EQ(after.count(kEventArtifactCreation), 3);
    EXPECT_EQ(after.count(kEventStepNextEpisode), 1);
    EXPECT_EQ(after.count(kEventGameComplete), 1);
    EXPECT_FALSE(offers->state().contains("auto_offer_quest_completed")) << "no quest game";
}

// Follows one super sale through its whole life: the purchase of mana1000 is taken over, the row
// and its timer appear, the product is bought, and the end is still known after the offers are
// built again.
TEST_F(AutoOffersTest, ASuperSaleTakesTheBuyOverShowsItsRowAndEndsWhenBought)
{
    config().setUInt("auto_offers_minPrior_enabled", 1);
    setupOffers();
    EXPECT_TRUE(offers->superSaleMode());
    Widget screen("ShopMoney");
    auto madeRow = std::make_unique<InAppWidget>();
    // The row carries the key of the sale's product and its child is called "timer"; these are the
    // names the offers find them by.
    madeRow->setName("inappSuper");
    auto madeTimer = std::make_unique<InappTimer>();
    // Kept before ownership moves to the row. The pointer stays good as long as the screen lives.
    InappTimer* timer = madeTimer.get();
    timer->setName("timer");
    madeRow->addOwnedChild(std::move(madeTimer));
    auto* row = screen.addOwnedChild(std::move(madeRow));
    // Hidden at first, so that seeing it visible later proves that the sale showed it.
    row->setVisible(false);
    host.screen = &screen;
    testsupport::EventRecorder updates({"e_update_inapp_widget"});

    EXPECT_TRUE(inapp->buy("mana1000")) << "taken over";
    EXPECT_TRUE(inapp->pendingRequests().empty()) << "nothing went to the store";
    EXPECT_EQ(host.boxes, std::vector<std::string>{"super inapp3 inappSuper"});
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(updates.count("e_update_inapp_widget"), 1);
    EXPECT_EQ(offers->getOfferTime("inappSuper"), Clock::nowSeconds() + 7200);
    EXPECT_EQ(timer->endTime(), Clock::nowSeconds() + 7200) << "the row's timer runs to the sale's end";
    EXPECT_EQ(offers->getRemainingTime(), 7200);

    // Fault guarded: the end of a bought super sale was not saved and came back after a restart.
    config().setString("inappSuper", R"({"id":"mana450_super","what":"mana450"})");
    // The product was put into the config after the manager had started, so the manager is
    // initialised again and the fake store is given the chance to answer.
    inapp->init();
    device->store.processEvents();
    // After five seconds the sale would still have 7195 to run, so a remaining time of 0 below can
    // come only from the purchase.
    clock.advance(5000);
    Json bought(R"({"id":"mana450_super","ticket":"T"})");
    dispatchNamedEvent(kEventInappBuy, nullptr, &bought);
    EXPECT_EQ(offers->getRemainingTime(), 0);
    // Stands for a restart. The manager is detached first, because the assignment destroys the
    // offers it points to.
    inapp->setSales(nullptr);
    offers = std::make_unique<AutoOffers>(config(), *inapp, host, &scheduler);
    inapp->setSales(offers.get());
    setupOffers();
    // The stored end is the moment of the purchase and not the start plus 7200. Since the end
    // second itself still counts as running, the clock has to move on by one second before the row
    // is hidden.
    EXPECT_EQ(offers->getOfferTime("inappSuper"), Clock::nowSeconds());

    // The next pass in the money shop, a second later, hides the ended sale's row.
    clock.advance(1000);
    tick();
    EXPECT_FALSE(row->isVisible());
}

// Regression: the sale product's own preset (kept for the sale's timer) names no sale, yet
// taking the sale started it as one: a second, empty box ("0 mana") and nothing bought.
TEST_F(AutoOffersTest, TakingTheSuperSaleBuysItsProductAndOpensNoOtherBox)
{
    config().setUInt("auto_offers_minPrior_enabled", 1);
    setupOffers();
    config().setString("inappSuper", R"({"id":"mana450_super","what":"mana450"})");
    inapp->init();
    device->store.processEvents();
    // buy() takes a product's name here and a store id further down. The first call opens the
    // sale's box, and the second must reach pendingRequests.
    EXPECT_TRUE(inapp->buy("mana1000")) << "taken over by the sale";
    EXPECT_EQ(host.boxes, std::vector<std::string>{"super inapp3 inappSuper"});

    // The box's "Take it" buys the sale's product.
    EXPECT_TRUE(inapp->buy("mana450_super"));
    EXPECT_EQ(host.boxes, std::vector<std::string>{"super inapp3 inappSuper"}) << "no second box";
    EXPECT_EQ(inapp->pendingRequests(), std::vector<std::string>{"mana450_super"}) << "it went to the store";
    EXPECT_FALSE(offers->state().contains("")) << "no sale recorded without a product";
}

// With the first run set to now the starter kit is on offer, and that holds the super sale back
// although its switch is on. Once the kit is marked as bought, the next tick lets the super sale
// in.
TEST_F(AutoOffersTest, NoSuperSaleWhileTheStarterKitIsOnOffer)
{
    config().setUInt("auto_offers_minPrior_enabled", 1);
    config().setULong("notify_first_run_time", static_cast<unsigned long>(Clock::nowSeconds()));
    setupOffers();
    EXPECT_FALSE(offers->superSaleMode());
    EXPECT_FALSE(offers->interceptPurchase("inapp3"));
    config().setUInt("social_net_starter_kit_bought", 1);
    tick();
    EXPECT_TRUE(offers->superSaleMode());
}

// Fault guarded: a destroyed listener stayed registered with the timers, which then called
// into freed memory.
TEST_F(AutoOffersTest, TimerListenersUnregisterWhenDestroyed)
{
    setupOffers();
    ASSERT_TRUE(scheduler.contains(offers.get()));
    // Used only as an address to search for after the object is gone; it must not be dereferenced.
    const AutoOffers* gone = offers.get();
    inapp->setSales(nullptr);
    offers.reset();
    EXPECT_FALSE(scheduler.contains(gone));

    // A failed product request leaves the manager waiting in the scheduler for its retry, which is
    // the state in which it is then destroyed.
    device->store.scriptProductRequestFailure("offline");
    inapp->requestProducts();
    device->store.processEvents();
    const InAppManager* manager = inapp.get();
    ASSERT_TRUE(scheduler.contains(manager)) << "the retry waits";
    inapp.reset();
    EXPECT_FALSE(scheduler.contains(manager));
    // Running the timers on after both listeners are gone would call into them if either were
    // still registered.
    scheduler.update(ZTime::fromSeconds(20.0));
}

// 4102444800 is above 2147483647, the largest signed 32-bit number, so a time cut to that width
// would not come back the same. The sale is planted in the state file, not started by a condition.
TEST_F(AutoOffersTest, TheStateFileHoldsSixtyFourBitTimes)
{
    device->setFile("cache/auto_offers.xml", "<AutoOffers>\n\t<Offer id=\"auto_offer_gt_32_elements\" "
                                             "timeStart=\"4102444800\" timeEnd=\"4102448400\" />\n</AutoOffers>\n");
    config().setUInt("auto_offers_enabled", 1);
    config().setUInt("inapp_mulx2_bonuses_enabled", 1);
    setupOffers();
    ASSERT_TRUE(offers->state().contains("auto_offer_gt_32_elements"));
    EXPECT_EQ(offers->state().at("auto_offer_gt_32_elements").timeEnd, 4102448400);
    // The clock counts in milliseconds. It is set to the second the sale starts, so all of
    // 4102448400 - 4102444800 = 3600 seconds remain.
    clock.set(4102444800LL * 1000);
    EXPECT_EQ(offers->getOfferKind("inapp3"), 2);
    EXPECT_EQ(offers->getRemainingTime(), 3600);
    // Printing the state and parsing it again must keep the large time as well.
    EXPECT_EQ(parseOfferTimes(printOfferTimes(offers->state()), "x").at("auto_offer_gt_32_elements").timeEnd,
              4102448400);
}

} // namespace
} // namespace inapptest
