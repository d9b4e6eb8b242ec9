#include "InAppFixture.h"

#include "core/codec/Md5.h"
#include "core/events/EventBus.h"
#include "core/events/EventListener.h"

#include <utility>

namespace inapptest {
namespace {

using Pairs = std::vector<std::pair<std::string, int>>;

class Road : public InAppTest {
protected:
    testsupport::EventRecorder events{
        {kEventInappBuy, kEventInappBought, kEventInappError, kEventInappGiven, kUpdateManaWidget}};
};

TEST_F(Road, APurchaseIsOnDiskAsBoughtThenDeliveredThenConsumed)
{
    InAppManager& manager = start();
    ASSERT_TRUE(manager.buy("mana1000"));
    EXPECT_EQ(manager.pendingRequests(), std::vector<std::string>{"mana1000"});
    EXPECT_NE(config().getULong("inapp_pressed"), 0u);
    device->store.processEvents();
    EXPECT_TRUE(manager.pendingRequests().empty());
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 1}})) << "on disk before the store's callback returned";
    EXPECT_EQ(mana(), 0u);
    EXPECT_EQ(events.names(), (std::vector<std::string>{kEventInappBuy, kEventInappBought}));

    manager.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 2}}));
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(device->processed, std::vector<std::string>{"mana1000"});
    EXPECT_EQ(config().getString(InAppManager::kLastGrantedKey), md5Hex(manager.storedPurchases().begin()->first));

    manager.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(device->consumeRequests, 1);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
    frames(3);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(events.count(kEventInappGiven), 1);
    EXPECT_FALSE(manager.isDirty());

    // A second start grants nothing.
    start();
    frames(3);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
}

TEST_F(Road, UnlimitedManaStaysDeliveredAndIsNeverHandedBack)
{
    InAppManager& manager = start();
    ASSERT_TRUE(manager.buy("mana_unlimited"));
    frames(4);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana_unlimited", 2}}));
    EXPECT_EQ(device->consumeRequests, 0);
    EXPECT_TRUE(config().getBool("mana_unlimited_purchased"));
    EXPECT_EQ(events.count(kUpdateManaWidget), 1);
    // Finished at the store once its goods and record are down: it is not delivered again.
    EXPECT_NE(testsupport::readFileBytes(m_folder.path() / "ledger.dat").find("\"finished\""), std::string::npos);
}

// Fault guarded: "event_inapp_buy" went out for every report, so a repeated report counted
// (kits marked, sales reported) a purchase that was not new.
TEST_F(Road, TheSameReportTwiceIsStoredGrantedAndAnnouncedOnce)
{
    InAppManager& manager = start();
    manager.onPurchaseResult("mana1000", "R1", true, "");
    manager.onPurchaseResult("mana1000", "R1", true, "");
    frames(3);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(events.count(kEventInappBuy), 1);
    EXPECT_EQ(events.count(kEventInappBought), 1);
    EXPECT_EQ(manager.storedPurchases().size(), 1u);
}

TEST_F(Road, AReceiptlessReportIsARepeatUnlessItsTwinIsFinished)
{
    InAppManager& manager = start();
    manager.onPurchaseResult("mana200", "", true, "");
    manager.onPurchaseResult("mana200", "", true, "");
    EXPECT_EQ(events.count(kEventInappBought), 1) << "the twin is still Bought: a repeat";
    frames(4);
    EXPECT_EQ(mana(), 200u);
    ASSERT_EQ(fileStatuses(), (Pairs{{"mana200", 4}}));

    // Fault guarded: a later purchase without receipt was taken for the finished one and lost.
    manager.onPurchaseResult("mana200", "", true, "");
    frames(4);
    EXPECT_EQ(mana(), 400u);
    EXPECT_EQ(events.count(kEventInappBought), 2);
}

TEST_F(Road, FortumoIdsCarryTheirAmountAndBareFortumoGrantsNothing)
{
    config().setString("inappFortumo", R"({"id":"fortumo","what":"fortumo"})");
    InAppManager& manager = start();
    // The store sells "fortumo" here only so that a request can be pending.
    manager.onPurchaseResult("fortumo_500", "F1", true, "");
    frames(2);
    EXPECT_EQ(mana(), 500u);
    ASSERT_FALSE(services.bonuses.empty());
    // Fault guarded: exactly "fortumo" read its amount past the end of the id.
    manager.onPurchaseResult("fortumo", "F2", true, "");
    frames(2);
    EXPECT_EQ(mana(), 500u);
    const StoredPurchases stored = manager.storedPurchases();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored.at("F2").status, PurchaseStatus::Consumed);
}

TEST_F(Road, AlreadyOwnedFinishesAConsumableAndOnlyLogs)
{
    InAppManager& manager = start();
    manager.onPurchaseResult("mana1000", "", false, "already_owned");
    EXPECT_EQ(device->consumeRequests, 1);
    manager.onPurchaseResult("mana_unlimited", "", false, "already_owned");
    EXPECT_EQ(device->consumeRequests, 1) << "non-consumable: nothing to finish";
    EXPECT_TRUE(manager.storedPurchases().empty());
    EXPECT_EQ(events.count(kEventInappError), 0);
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(Road, AFileStatusOutsideTheRangeReadsAsNoneAndIsNeverProcessed)
{
    device->setFile(kPurchases, "<Purchases>\n\t<Purchase name=\"mana1000\" receipt=\"R\" status=\"7\" />\n"
                                "\t<Purchase receipt=\"nameless\" status=\"1\" />\n</Purchases>\n");
    InAppManager& manager = start();
    frames(3);
    EXPECT_EQ(mana(), 0u);
    const StoredPurchases stored = manager.storedPurchases();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.at("R").status, PurchaseStatus::None);
}

// A payment the store took and holds, whose callback never reached the game before it ended.
std::string unfinishedPayment(StoreDevice& device, const char* product)
{
    std::string receipt;
    EXPECT_TRUE(device.store.buyProduct(product, [&](const std::string&, const std::string& given, bool,
                                                     const std::string&) { receipt = given; }));
    device.store.processEvents();
    EXPECT_FALSE(receipt.empty());
    return receipt;
}

std::string boughtFile(const std::string& name, const std::string& receipt)
{
    return "<Purchases>\n\t<Purchase name=\"" + name + "\" receipt=\"" + receipt + "\" status=\"1\" />\n</Purchases>\n";
}

TEST_F(Road, ARestartWithABoughtPurchaseGrantsItOnTheFirstFrame)
{
    start();
    device->setFile(kPurchases, boughtFile("mana1000", unfinishedPayment(*device, "mana1000")));
    start();
    EXPECT_EQ(mana(), 0u);
    inapp->update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 2}}));
}

// Fault guarded: an unfinished purchase of the file was granted whatever the store knew of it,
// so a copied, edited or stale file granted goods nobody paid for. It is granted only when
// the store holds its payment; otherwise it is logged once and left in the file as it was.
TEST_F(Road, AnUnfinishedPurchaseTheStoreDoesNotHoldIsNotGranted)
{
    start();
    const std::string paid450 = unfinishedPayment(*device, "mana450");
    std::string finished;
    ASSERT_TRUE(device->store.buyProduct("mana1000", [&](const std::string&, const std::string& given, bool,
                                                         const std::string&) { finished = given; }));
    device->store.processEvents();
    device->store.reportPurchaseResult("mana1000", finished, nullptr);
    const struct {
        const char* label;
        std::string name;
        std::string receipt;
    } cases[] = {
        {"a made-up receipt", "mana1000", "R"},
        {"another product's receipt", "mana1000", paid450},
        {"a payment finished at the store", "mana1000", finished},
        {"no receipt", "mana1000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        device->setFile(kPurchases, boughtFile(c.name, c.receipt));
        testing::internal::CaptureStdout();
        start();
        frames(3);
        start(); // a later start: still nothing, logged again once
        frames(3);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(mana(), 0u);
        EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 1}})) << "kept as it was";
        EXPECT_EQ(device->consumeRequests, 0) << "nothing finished at the store";
        std::size_t said = 0;
        for (std::size_t at = log.find("holds no payment"); at != std::string::npos;
             at = log.find("holds no payment", at + 1))
            ++said;
        EXPECT_EQ(said, 2u) << log;
    }
    EXPECT_EQ(events.count(kEventInappGiven), 0);
}

// Fault guarded: the store finished a payment as soon as its callback returned, though the
// game's record of it had not reached the disk. It is finished only once the goods and the
// purchase's record are written, and not before.
TEST_F(Road, APaymentIsFinishedAtTheStoreOnlyOnceItsRecordIsWritten)
{
    InAppManager& manager = start();
    device->failingPath = kPurchases;
    ASSERT_TRUE(manager.buy("mana1000"));
    frames(120);
    EXPECT_EQ(mana(), 1000u) << "the goods are saved";
    ASSERT_EQ(manager.storedPurchases().size(), 1u);
    const std::string receipt = manager.storedPurchases().begin()->second.receipt;
    EXPECT_TRUE(device->store.holdsPurchase("mana1000", receipt)) << "finished before its record was written";
    EXPECT_EQ(device->consumeRequests, 0);

    device->failingPath.clear();
    frames(90);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
    EXPECT_FALSE(device->store.holdsPurchase("mana1000", receipt));
    EXPECT_EQ(mana(), 1000u);
}

// A payment the store delivers again although the game finished it (the store's own write of
// that was lost) is finished at the store again, and not granted again.
TEST_F(Road, AFinishedPurchaseDeliveredAgainIsFinishedWithoutAGrant)
{
    InAppManager& manager = start();
    ASSERT_TRUE(manager.buy("mana1000"));
    frames(3);
    ASSERT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
    const std::string receipt = manager.storedPurchases().begin()->second.receipt;
    const int consumed = device->consumeRequests;
    events.clear();
    manager.onPurchaseResult("mana1000", receipt, true, "");
    frames(3);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(device->consumeRequests, consumed + 1) << "finished at the store again";
    EXPECT_EQ(events.count(kEventInappBuy), 0);
    EXPECT_EQ(events.count(kEventInappGiven), 0);
}

TEST_F(Road, ARestoreAfterTheFileWasLostGrantsOnceAndASecondRestoreNothing)
{
    InAppManager& manager = start();
    ASSERT_TRUE(manager.buy("mana_unlimited"));
    frames(3);
    ASSERT_EQ(mana(), 1u);
    device->removeFile(kPurchases);
    config().remove(InAppManager::kLastGrantedKey);

    start().restorePurchases();
    frames(3);
    EXPECT_EQ(mana(), 2u) << "the lost purchase is granted again";
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana_unlimited", 2}}));
    events.clear();
    inapp->restorePurchases();
    frames(3);
    EXPECT_EQ(mana(), 2u);
    EXPECT_EQ(events.count(kEventInappBuy), 0) << "nothing newly stored";
    EXPECT_EQ(events.count(kEventInappGiven), 0);
}

TEST_F(Road, CancelPendingAndErrorAnswers)
{
    struct Case {
        const char* label;
        Outcome outcome;
        int errors;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {"cancel", Outcome::Cancel, 1, {}},
        {"pending", Outcome::Pending, 0, {}},
        {"declined", Outcome::Failure, 1, {"SHOP_INAPP_ERROR"}},
    };
    InAppManager& manager = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        events.clear();
        services.shown.clear();
        device->store.scriptOutcome("mana450", c.outcome);
        ASSERT_TRUE(manager.buy("mana450"));
        frames(2);
        EXPECT_EQ(events.count(kEventInappError), c.errors);
        std::vector<std::string> boxes;
        for (const auto& shown : services.shown)
            boxes.push_back(shown.message);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_TRUE(manager.pendingRequests().empty());
        EXPECT_EQ(mana(), 0u);
    }
}

TEST_F(Road, ASecondRequestWhileOneIsPendingIsRefused)
{
    InAppManager& manager = start();
    EXPECT_TRUE(manager.buy("mana450"));
    EXPECT_FALSE(manager.buy("mana450"));
    EXPECT_EQ(manager.pendingRequests(), std::vector<std::string>{"mana450"});
    frames(3);
    EXPECT_EQ(mana(), 450u) << "the request in flight is bought once";

    EXPECT_FALSE(manager.buy("not_in_the_store"));
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].message, "SHOP_INAPP_ERROR");
    EXPECT_EQ(services.shown[0].button1, "DISMISS");
    EXPECT_TRUE(manager.pendingRequests().empty());
}

// Fault guarded: a failed write of the purchases file was not tried again, so a purchase
// reported by the store lived only in memory, and reading the file again (a sale starting)
// dropped it.
TEST_F(Road, AFailedWriteIsLoggedAndTriedAgain)
{
    InAppManager& manager = start();
    device->writesFail = true;
    manager.onPurchaseResult("mana1000", "R1", true, "");
    EXPECT_TRUE(fileStatuses().empty());
    manager.init(); // a sale starting reads the file again: what it lacks stays
    ASSERT_EQ(manager.storedPurchases().size(), 1u);
    device->writesFail = false;
    manager.update(ZTime::fromSeconds(1.0));
    ASSERT_FALSE(fileStatuses().empty()) << "written on a later frame";
    frames(3);
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
}

// Fault guarded: the goods were granted and the file said Delivered while the granted goods
// were not yet saved; a crash then lost what was paid for.
TEST_F(Road, DeliveredReachesTheFileOnlyAfterTheGoodsAreSaved)
{
    InAppManager& manager = start();
    manager.onPurchaseResult("mana1000", "R1", true, "");
    device->writesFail = true;
    testing::internal::CaptureStdout();
    frames(120);
    const std::string log = testing::internal::GetCapturedStdout();
    std::size_t said = 0;
    for (std::size_t at = log.find("goods could not be saved"); at != std::string::npos;
         at = log.find("goods could not be saved", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << "said once, tried again while it fails";
    device->writesFail = false;
    EXPECT_EQ(mana(), 1000u);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 1}}));
    EXPECT_EQ(device->consumeRequests, 0) << "not finished at the store before the goods are safe";
    frames(120);
    EXPECT_EQ(mana(), 1000u) << "granted once";
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}}));
}

// Fault guarded: the pass walked references into the stored purchases, which a grant that
// initialises the manager again (a sale starting) replaces.
TEST_F(Road, AGrantThatInitialisesTheManagerAgainIsDeliveredOnce)
{
    InAppManager& manager = start();
    struct Reinit : EventListener {
        InAppManager* manager = nullptr;
        bool processEvent(Event*) override
        {
            if (manager != nullptr)
                std::exchange(manager, nullptr)->init();
            return false;
        }
    } reinit;
    reinit.manager = &manager;
    reinit.listen("commodity_cgf_changed");
    manager.onPurchaseResult("mana1000", "R1", true, "");
    manager.onPurchaseResult("mana450", "R2", true, "");
    frames(5);
    reinit.unlistenAll();
    EXPECT_EQ(mana(), 1450u);
    EXPECT_EQ(fileStatuses(), (Pairs{{"mana1000", 4}, {"mana450", 4}}));
}

} // namespace
} // namespace inapptest
