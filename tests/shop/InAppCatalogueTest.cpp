/*
 * Checks how the in-app manager turns configuration values into offers and what it answers about
 * them: the record for a name or key, the base mana product, the starter kit's window, the best
 * offer and an offer's bonus. Offers are stored under configuration keys beginning with inapp; the
 * tests write such keys, set the scripted sales and then question the manager. start() has to come
 * before the questions, since it builds the manager and lets the store's answer in. Several tests
 * change the configuration or the sales afterwards and expect the next answer to follow without a
 * restart.
 */
#include "InAppFixture.h"

#include "shop/InAppHandlerBonusPack.h"

namespace inapptest {
namespace {

using Catalogue = InAppTest;

TEST_F(Catalogue, TheSaleVariantRecordNeedsTheSwitchAndADoubledSale)
{
    config().setString("inapp3_x2", R"({"id":"mana1000_x2","what":"x2_mana1000"})");
    struct Case {
        const char* label;
        bool switchOn;
        int kind;
        const char* expectedKey;
    };
    // Kind 2 is the doubled sale and -1 no sale. The switch and the doubled sale must both hold
    // before the record under inapp3_x2 takes the place of inapp3.
    const Case cases[] = {
        {"switch off, doubled sale", false, 2, "inapp3"},
        {"switch on, no sale", true, -1, "inapp3"},
        {"switch on, another kind of sale", true, 1, "inapp3"},
        {"switch on, doubled sale", true, 2, "inapp3_x2"},
    };
    InAppManager& manager = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        config().setUInt("inapp_mulx2_bonuses_enabled", c.switchOn ? 1 : 0);
        sales.kinds["inapp3"] = c.kind;
        // Asked by product id here and by offer key below. Both swap to the variant, so a record's
        // own key can differ from the key asked for.
        const InAppManager::InAppInfo* record = manager.getInAppInfoByName("mana1000");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->key, c.expectedKey);
        ASSERT_NE(manager.findInAppInfo("inapp3"), nullptr);
        EXPECT_EQ(manager.findInAppInfo("inapp3")->key, c.expectedKey);
    }
    // An empty or unknown name gives null, not some default record, so callers have to test the
    // result.
    EXPECT_EQ(manager.findInAppInfo(""), nullptr);
    EXPECT_EQ(manager.getInAppInfoByName(""), nullptr);
    EXPECT_EQ(manager.getInAppInfoByName("unknown"), nullptr);
}

TEST_F(Catalogue, TwoOffersWithOneIdAreFoundByTheFirstAndDeliveredByTheLast)
{
    // With the built-in inapp2 there are three offers for mana450. Digits sort before capital
    // letters, so the order is inapp2, inappA, inappB: the record is taken from the first, the
    // handler from the last.
    config().setString("inappA", R"({"id":"mana450","what":"mana450"})");
    config().setString("inappB", R"({"id":"mana450","what":"gift"})");
    InAppManager& manager = start();
    const InAppManager::InAppInfo* record = manager.getInAppInfoByName("mana450");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->key, "inapp2") << "the key that sorts first";
    auto* handler = dynamic_cast<InAppHandlerBonusPack*>(manager.findHandler("mana450"));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->offerKey(), "inappB") << "the key that sorts last";
}

TEST_F(Catalogue, TheBaseManaProductIsTheShortestFirstAmongPricedManaProducts)
{
    struct Case {
        const char* label;
        std::vector<const char*> order; // the store products, in offer-key order
        const char* expected;
    };
    // The key order decides, not the length of the name: mana1000 wins when it comes first,
    // although mana200 is shorter. mana_unlimited is passed over, so on its own it gives an empty
    // answer.
    const Case cases[] = {
        {"mana1000 first", {"mana1000", "mana200", "mana_unlimited"}, "mana1000"},
        {"mana200 first", {"mana200", "mana1000", "mana_unlimited"}, "mana200"},
        {"only unlimited", {"mana_unlimited"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every built-in offer names a product the store does not sell, but those of the case.
        std::vector<std::string> keys;
        // The configuration carries over between cases, so the keys are collected afresh and
        // overwritten, those written by the case before included.
        config().collectKeys(keys, "inapp", true);
        for (const std::string& key : keys)
            config().setString(key, R"({"id":"none_of_the_store","what":""})");
        // i + 1 gives inapp1, inapp2, inapp3, so the order in the case becomes the key order.
        for (std::size_t i = 0; i < c.order.size(); ++i)
            config().setString("inapp" + std::to_string(i + 1),
                               std::string(R"({"id":")") + c.order[i] + R"(","what":""})");
        InAppManager& manager = start();
        EXPECT_EQ(manager.getRequestState(), 0);
        EXPECT_EQ(manager.getBaseManaProductId(), c.expected);
        // A running request sets the known products aside until processEvents() delivers the
        // answer. In the last case the id therefore goes from empty to mana200 and back to empty.
        manager.requestProducts();
        EXPECT_EQ(manager.getBaseManaProductId(), "mana200") << "again the default while the request runs";
        device->store.processEvents();
        EXPECT_EQ(manager.getBaseManaProductId(), c.expected);
    }
}

TEST_F(Catalogue, TheStarterKitRunsForItsTimeoutLastSecondIncluded)
{
    struct Case {
        const char* label;
        std::int64_t sinceFirstRun;
        const char* switchKey; // set to 1 when not null
        int inapp3Sale;
        bool expected;
    };
    // The limit is inclusive: 172800 s is 48 hours, and one second more ends the kit. The last
    // three rows are far inside the window at 10 s, so the switch, the purchase or the sale on
    // inapp3 is what turns it off.
    const Case cases[] = {
        {"at 172800 s", 172800, nullptr, -1, true},
        {"at 172801 s", 172801, nullptr, -1, false},
        {"at the start", 0, nullptr, -1, true},
        {"switched off", 10, "disable_starter_kit_inapp", -1, false},
        {"bought", 10, "social_net_starter_kit_bought", -1, false},
        {"a doubled sale runs", 10, nullptr, 2, false},
    };
    InAppManager& manager = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both switches are put back first, because the row before may have set one.
        config().setUInt("disable_starter_kit_inapp", 0);
        config().setUInt("social_net_starter_kit_bought", 0);
        if (c.switchKey != nullptr)
            config().setUInt(c.switchKey, 1);
        sales.kinds["inapp3"] = c.inapp3Sale;
        config().setULong("notify_first_run_time", static_cast<unsigned long>(Clock::nowSeconds() - c.sinceFirstRun));
        EXPECT_EQ(manager.isStarterKitActive(), c.expected);
    }
}

TEST_F(Catalogue, TheBestOfferIsTheSmallestBonusOfferWithTheKitFirst)
{
    config().setString("inapp2", R"({"id":"mana450","what":"mana450","bonus":"gift"})");
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000","bonus":"gift","bonusEndTime":1})");
    InAppManager& manager = start();
    EXPECT_EQ(manager.getBestOfferId(false), "mana450") << "the end time is not looked at";
    // The argument lets the kit take part. It wins while active, as it is here because SetUp()
    // puts the first run at the present; once it is marked as bought, mana450 is the answer again.
    EXPECT_EQ(manager.getBestOfferId(true), "inappStarterKit");
    config().setUInt("social_net_starter_kit_bought", 1);
    EXPECT_EQ(manager.getBestOfferId(true), "mana450");

    // Written after start(), so the manager has to notice the missing bonuses without being
    // rebuilt.
    config().setString("inapp2", R"({"id":"mana450","what":"mana450"})");
    config().setString("inapp3", R"({"id":"mana1000","what":"mana1000"})");
    EXPECT_EQ(manager.getBestOfferId(false), "") << "no offer has a bonus";
}

TEST_F(Catalogue, AnAutomaticActionGivesItsPackUntilStartPlusTheTimeout)
{
    InAppManager& manager = start();
    const InAppManager::InAppInfo* record = manager.getInAppInfoByName("mana450");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(manager.getInAppBonus(*record).first, nullptr);
    // The end is the action's start plus 7200 s, here 1'700'007'200. The pack's name is the
    // product id with _auto added, which the fixture's goods define.
    sales.actions["mana450"] = 1'700'000'000;
    const auto [pack, end] = manager.getInAppBonus(*record);
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name, "mana450_auto");
    EXPECT_EQ(end, 1'700'000'000 + 7200);

    const InAppManager::InAppInfo* kit = manager.getInAppInfoByName("inappStarterKit");
    ASSERT_NE(kit, nullptr);
    const auto [kitPack, kitEnd] = manager.getInAppBonus(*kit);
    ASSERT_NE(kitPack, nullptr);
    EXPECT_EQ(kitPack->name, "starterKitBonus");
    // The kit needs no action: its bonus ends 172800 s after the first run, which SetUp() set to
    // the current time.
    EXPECT_EQ(kitEnd, Clock::nowSeconds() + 172800);
}

TEST_F(Catalogue, AProductRequestWithoutAnswerIsRetriedInTenSeconds)
{
    // Scripted before start(), so the request answered inside start() is the one that fails.
    device->store.scriptProductRequestFailure("offline");
    InAppManager& manager = start();
    EXPECT_EQ(manager.getRequestState(), 1);
    EXPECT_EQ(manager.findInAppItem("mana200"), std::nullopt);
    // Nine seconds pass on the scheduler. The store is then told to deliver, so a retry sent too
    // early would show as state 0.
    for (int i = 0; i < 9; ++i)
        scheduler.update(ZTime::fromSeconds(1.0));
    device->store.processEvents();
    EXPECT_EQ(manager.getRequestState(), 1) << "not yet";
    scheduler.update(ZTime::fromSeconds(1.0));
    device->store.processEvents();
    EXPECT_EQ(manager.getRequestState(), 0);
    ASSERT_TRUE(manager.findInAppItem("mana200").has_value());
    EXPECT_EQ(manager.findInAppItem("mana200")->price, "$0.99");
}

TEST_F(Catalogue, WithoutPaymentsThereAreNoOffers)
{
    // With payments off, even the kit asked for with true gives an empty id, while the base
    // product keeps its default mana200.
    device->store.setPaymentsAllowed(false);
    InAppManager& manager = start();
    EXPECT_TRUE(manager.getOffers().empty());
    EXPECT_TRUE(manager.getInAppItems().empty());
    EXPECT_EQ(manager.getBaseManaProductId(), "mana200");
    EXPECT_EQ(manager.getBestOfferId(true), "");
    EXPECT_EQ(manager.findInAppInfo("inapp3"), nullptr);
}

TEST_F(Catalogue, ValuesThatAreNoOfferObjectsAreNoRecords)
{
    config().setString("inapp_broken", "{\"id\":");
    config().setString("inapp_noid", R"({"what":"mana200"})");
    InAppManager& manager = start();
    // Sharing the prefix does not make a key an offer: the value must parse and carry an id, and
    // inapp_pressed is no offer either.
    for (const InAppManager::InAppInfo& offer : manager.getOffers()) {
        EXPECT_NE(offer.key, "inapp_broken");
        EXPECT_NE(offer.key, "inapp_noid");
        EXPECT_NE(offer.key, "inapp_pressed");
        EXPECT_FALSE(offer.productId.empty());
    }
    // A bad value must not take the valid offers down with it.
    EXPECT_NE(manager.findInAppInfo("inapp1"), nullptr);
}

} // namespace
} // namespace inapptest
