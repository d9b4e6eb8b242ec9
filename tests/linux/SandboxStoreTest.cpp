/*
 * Drives the sandbox store through product requests, purchases, restores and restarts, and checks
 * which callback hears of each result and which payments stay on the ledger. One store object
 * stands for one run of the program: destroying it and making another over the same ledger path is
 * a restart. Most answers wait until processEvents, so a test asks, pumps, then looks. Products
 * have to be requested before a purchase is accepted or a leftover payment is delivered. A result
 * goes to the callback given with its purchase if one is waiting, otherwise through the device
 * into the fixture's m_fallback.
 */
#include "linux/SandboxStore.h"

#include "core/app/ZMutex.h"
#include "core/json/Json.h"
#include "linux/HostDevice.h"
#include "linux/PlatformBridge.h"
#include "support/FakeDevice.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using host::SandboxStore;
using Outcome = SandboxStore::Outcome;

// The four arguments of one result callback. The defaulted comparison covers them all, so tests
// can compare whole lists of deliveries, receipts and error texts included.
struct Result {
    std::string id;
    std::string receipt;
    bool success;
    std::string error;
    bool operator==(const Result&) const = default;
};

// The callback holds a reference to the vector and appends on each call, so the vector must stay
// alive and in place for as long as a result can still arrive.
Device::PurchaseResultCallback recordInto(std::vector<Result>& results)
{
    return [&results](const std::string& id, const std::string& receipt, bool success, const std::string& error) {
        results.push_back({id, receipt, success, error});
    };
}

// The last field tells consumables from goods that stay owned: the two mana packs can be used up,
// the other two are kept and can be restored. "store.pentagram" lacks the common prefix on
// purpose, so it is found only through the correction given in makeStore. One price has a UTF-8
// no-break space before the euro sign, which the product request is expected to turn into a plain
// one.
std::vector<SandboxStore::Product> catalogue()
{
    return {
        {"ab_paid_ipad_mana200", "$0.99", "200 Mana", true},
        {"ab_paid_ipad_mana450", "1,99\xC2\xA0\xE2\x82\xAC", "450 Mana", true},
        {"ab_paid_ipad_unlimited", "$9.99", "Unlimited", false},
        {"store.pentagram", "$2.99", "Light", false},
    };
}

// The folder, the device and the fallback list belong to the test rather than to a store, so they
// outlast each store made in it. That is what lets a second store find the first one's ledger and
// lets deliveries of several runs add up in one list.
class SandboxStoreTest : public ::testing::Test {
protected:
    // Results that no purchase callback is waiting for end up in m_fallback. The body runs after
    // all members are built, so the reference taken here is to a live vector.
    SandboxStoreTest() { m_device.setPurchaseResultCallback(recordInto(m_fallback)); }

    std::unique_ptr<SandboxStore> makeStore()
    {
        // The same ledger path each time: a new store picks up what the previous one left there,
        // unless the test removes the file first.
        return std::make_unique<SandboxStore>(m_device, catalogue(), "ab_paid_ipad_",
                                              std::vector<std::pair<std::string, std::string>>{
                                                  {"ab_paid_ipad_pentagram", "store.pentagram"}},
                                              m_folder.str() + "/" + SandboxStore::kLedgerFile);
    }

    // The game keeps each delivered purchase safe and tells the store so.
    static void finishAll(SandboxStore& store, const std::vector<Result>& results)
    {
        // Passes on each entry without looking at its success flag, so hand it lists of paid
        // results.
        for (const Result& result : results)
            store.finishPurchase(result.id, result.receipt);
    }

    // Asks for every product and waits for the answer.
    void loadProducts(SandboxStore& store)
    {
        // Set afresh on each call, since the answer replaces the list with the products that were
        // found.
        m_items = {{"mana200"}, {"mana450"}, {"unlimited"}, {"pentagram"}};
        store.requestProducts(m_items, &m_lock, nullptr);
        // This pump does more than fill the list: it also delivers payments an earlier run left
        // unfinished. Tests therefore look at m_fallback directly after loadProducts.
        store.processEvents();
    }

    testsupport::TempDir m_folder;
    testsupport::FakeDevice m_device;
    // Gathers what has no callback of its own: purchases made with a null callback, late
    // approvals, leftovers and restored goods. It keeps growing across stores until a test clears
    // it, so an unchanged size means nothing new was delivered.
    std::vector<Result> m_fallback;
    std::vector<Device::InAppItem> m_items;
    ZMutex m_lock;
};

// Five ids go in and three products come out, in the order asked: "unknown" and the empty id are
// dropped. The list keeps its five entries until the pump, and the state goes from 2 while waiting
// to 0 once answered.
TEST_F(SandboxStoreTest, ProductRequestReplacesTheListOnTheMainThread)
{
    auto store = makeStore();
    int ready = 0;
    std::vector<Device::InAppItem> items = {{"mana450"}, {"unknown"}, {""}, {"pentagram"}, {"mana200"}};
    store->requestProducts(items, &m_lock, [&] { ++ready; });
    EXPECT_EQ(store->getProductsState(), 2);
    EXPECT_EQ(ready, 0); // nothing before the main thread pumps
    EXPECT_EQ(items.size(), 5u);

    EXPECT_EQ(store->processEvents(), 1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(store->getProductsState(), 0);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "mana450");
    EXPECT_EQ(items[0].price, "1,99 \xE2\x82\xAC"); // no-break space made plain
    EXPECT_EQ(items[0].title, "450 Mana");
    EXPECT_EQ(items[1].id, "pentagram"); // corrected store id mapped back
    EXPECT_EQ(items[2].id, "mana200");
    EXPECT_TRUE(m_lock.tryLock()); // released again
    m_lock.unlock();
}

// With no usable id there is nothing to wait for, so the ready callback runs inside the request
// itself and no event is queued. The list is not emptied here, unlike after a failed request.
TEST_F(SandboxStoreTest, EmptyIdListIsAnsweredAtOnce)
{
    auto store = makeStore();
    int ready = 0;
    std::vector<Device::InAppItem> items = {{""}, {""}};
    store->requestProducts(items, nullptr, [&] { ++ready; });
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(store->getProductsState(), 1);
    EXPECT_EQ(items.size(), 2u); // left as it was
    EXPECT_EQ(store->processEvents(), 0);
}

// A failed request leaves no products known, so the purchase after it is turned down. The state
// ends at 1, as it does for a list of empty ids.
TEST_F(SandboxStoreTest, FailedProductRequestEmptiesTheList)
{
    auto store = makeStore();
    store->scriptProductRequestFailure("offline");
    std::vector<Device::InAppItem> items = {{"mana200"}};
    store->requestProducts(items, nullptr, nullptr);
    store->processEvents();
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(store->getProductsState(), 1);
    EXPECT_FALSE(store->buyProduct("mana200", nullptr));
}

// A false return means that nothing was started: no event is queued and no callback hears of it.
// loadProducts has already pumped its own events, so the 0 below speaks for the refused purchase
// alone.
TEST_F(SandboxStoreTest, BuyingNeedsAProductTheRequestReturned)
{
    auto store = makeStore();
    EXPECT_FALSE(store->buyProduct("mana200", nullptr)); // no request yet
    loadProducts(*store);
    EXPECT_FALSE(store->buyProduct("unknown", nullptr));
    EXPECT_EQ(store->processEvents(), 0);
    EXPECT_TRUE(m_fallback.empty());
}

TEST_F(SandboxStoreTest, TwoPurchasesOfOneProductReachTheirOwnCallbacks)
{
    auto store = makeStore();
    loadProducts(*store);
    // Scripted outcomes queue up per product and each purchase takes the next one: the first
    // succeeds, the second is declined. Both results carry the same id, so only their order links
    // them to their callbacks.
    store->scriptOutcome("mana200", Outcome::Success);
    store->scriptOutcome("mana200", Outcome::Failure);
    std::vector<Result> first;
    std::vector<Result> second;
    ASSERT_TRUE(store->buyProduct("mana200", recordInto(first)));
    ASSERT_TRUE(store->buyProduct("mana200", recordInto(second)));
    EXPECT_TRUE(first.empty()); // results come on the main thread's pump
    store->processEvents();

    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].success);
    EXPECT_FALSE(first[0].receipt.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FALSE(second[0].success);
    EXPECT_EQ(second[0].error, SandboxStore::kDeclinedText);
    EXPECT_TRUE(m_fallback.empty());
}

// The callbacks of one product wait in one list: each result goes to the oldest waiting
// callback, whatever other products are bought in between.
TEST_F(SandboxStoreTest, ResultsOfOneProductReachItsCallbacksInPurchaseOrder)
{
    auto store = makeStore();
    loadProducts(*store);
    // Neighbouring outcomes differ, so a result that slipped to the callback before or after its
    // own would fail the checks below.
    const Outcome outcomes[] = {Outcome::Failure, Outcome::Success, Outcome::Cancel, Outcome::Success};
    // Sized in full before the loop, because each callback keeps a reference to its element;
    // growing the outer vector later would move the elements away.
    std::vector<std::vector<Result>> results(std::size(outcomes));
    std::vector<Result> other;
    for (std::size_t i = 0; i < std::size(outcomes); ++i) {
        store->scriptOutcome("mana450", outcomes[i]);
        ASSERT_TRUE(store->buyProduct("mana450", recordInto(results[i])));
        // A purchase of another product between each two of mana450, to show that the waiting
        // lists are kept apart. All four of these end in the one shared list.
        ASSERT_TRUE(store->buyProduct("mana200", recordInto(other)));
    }
    store->processEvents();
    for (std::size_t i = 0; i < std::size(outcomes); ++i) {
        ASSERT_EQ(results[i].size(), 1u) << i;
        EXPECT_EQ(results[i][0].success, outcomes[i] == Outcome::Success) << i;
        EXPECT_EQ(results[i][0].error, outcomes[i] == Outcome::Failure  ? SandboxStore::kDeclinedText
                                       : outcomes[i] == Outcome::Cancel ? "inapp_user_cancelled"
                                                                        : "")
            << i;
    }
    EXPECT_EQ(other.size(), std::size(outcomes));
    EXPECT_TRUE(m_fallback.empty());
}

// Fault guarded: the transaction was finished and taken off the ledger before the purchase
// callback ran, so a program killed inside the callback (before the shop kept the goods)
// lost what was paid for. Killed there, the next run delivers it; once finished, no more.
TEST_F(SandboxStoreTest, KilledInsideThePurchaseCallbackTheNextRunDeliversOnce)
{
    // One consumable and one product that stays owned, as the ledger treats them differently once
    // finished.
    for (const char* product : {"mana200", "unlimited"}) {
        SCOPED_TRACE(product);
        m_fallback.clear();
        // Each round starts without a ledger, so that nothing from the product before is delivered
        // into this one's counts.
        std::filesystem::remove(m_folder.path() / SandboxStore::kLedgerFile);
        // The purchase is made in a child process so that it can really be killed. The child
        // shares the ledger file with the parent but has its own copy of memory, so the parent's
        // m_fallback stays empty.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = makeStore();
            loadProducts(*store);
            // SIGKILL cannot be caught: no destructor runs and nothing is written afterwards. Only
            // what the store had put on disk before calling back is left for the next run.
            store->buyProduct(product, [](const std::string&, const std::string&, bool, const std::string&) {
                ::kill(::getpid(), SIGKILL);
            });
            // If the callback did not run, the child leaves by _exit instead of carrying on as a
            // second copy of the test program. The parent then sees a normal exit rather than the
            // signal and stops at the assertion.
            store->processEvents();
            ::_exit(0); // not reached when the callback ran
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the callback never ran";

        {
            // The callback died with the child, so this run's delivery goes to the fallback.
            // Finishing it here is what keeps the third store quiet.
            auto store = makeStore();
            loadProducts(*store);
            ASSERT_EQ(m_fallback.size(), 1u);
            EXPECT_EQ(m_fallback[0].id, product);
            EXPECT_TRUE(m_fallback[0].success);
            EXPECT_FALSE(m_fallback[0].receipt.empty());
            finishAll(*store, m_fallback);
        }
        auto third = makeStore();
        loadProducts(*third);
        // The list was not cleared, so the one entry is still the second run's delivery.
        EXPECT_EQ(m_fallback.size(), 1u) << "delivered again";
    }
}

// A callback that buys again, or pumps the store itself, still gets the purchase once.
TEST_F(SandboxStoreTest, CallbackThatBuysAgainGetsEachPurchaseOnce)
{
    auto store = makeStore();
    loadProducts(*store);
    std::vector<Result> results;
    int calls = 0;
    ASSERT_TRUE(store->buyProduct("mana200", [&](const std::string& id, const std::string& receipt, bool ok,
                                                 const std::string& error) {
        ++calls;
        results.push_back({id, receipt, ok, error});
        // Only the first call buys again, so a repeated delivery would show up as a second call
        // instead of recursing without end.
        if (calls == 1) {
            ASSERT_TRUE(store->buyProduct("mana450", recordInto(results)));
            // Pumps while mana200 is still being delivered. A store that kept the running result
            // in its queue until the callback returned would hand it out again here.
            store->processEvents();
        }
    }));
    store->processEvents();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].id, "mana200");
    EXPECT_EQ(results[1].id, "mana450");
    EXPECT_EQ(calls, 1);
    // Both finished: a new run has nothing left to deliver.
    finishAll(*store, results);
    // The first run has to end before the next one opens the same ledger.
    store.reset();
    auto next = makeStore();
    loadProducts(*next);
    EXPECT_TRUE(m_fallback.empty());
}

// Fault guarded: a payment was finished as soon as its delivery callback returned, whether or
// not the game's record of it ever reached the disk; a disk that stayed full lost it. Each
// start delivers it again, with its receipt, until the game finishes it.
TEST_F(SandboxStoreTest, APaymentIsKeptAndDeliveredAgainUntilTheGameFinishesIt)
{
    // Both ways of finishing are covered, and both kinds of goods: finishing takes a consumable
    // off the store's books, while "unlimited" stays held as an owned product.
    const struct {
        const char* product;
        bool throughReport; // finished by the consume step rather than finishPurchase
        bool ownedAfter;
    } cases[] = {
        {"mana450", true, false},
        {"mana200", false, false},
        {"unlimited", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        std::filesystem::remove(m_folder.path() / SandboxStore::kLedgerFile);
        m_fallback.clear();
        std::vector<Result> bought;
        {
            auto store = makeStore();
            loadProducts(*store);
            ASSERT_TRUE(store->buyProduct(c.product, recordInto(bought)));
            store->processEvents();
            ASSERT_EQ(bought.size(), 1u);
            // Still held although its callback has run: delivery alone does not finish a payment.
            EXPECT_TRUE(store->holdsPurchase(c.product, bought[0].receipt));
        }
        // Neither start finishes the payment, so the fallback grows by one each time: one entry
        // after the first start, two after the second, both with the receipt of the original
        // purchase.
        for (int start = 0; start < 2; ++start) {
            auto store = makeStore();
            loadProducts(*store);
            ASSERT_EQ(m_fallback.size(), start + 1u) << "not delivered again";
            EXPECT_EQ(m_fallback.back(), (Result{c.product, bought[0].receipt, true, ""}));
        }
        {
            auto store = makeStore();
            loadProducts(*store);
            // The consume step gets a callback of its own; with a null one the answer would go to
            // the device's consume callback, as ReportPurchaseResultAnswersAtOnce shows.
            if (c.throughReport)
                store->reportPurchaseResult(c.product, bought[0].receipt, [](auto&&...) {});
            else
                store->finishPurchase(c.product, bought[0].receipt);
            EXPECT_EQ(store->holdsPurchase(c.product, bought[0].receipt), c.ownedAfter);
        }
        // This drops the two deliveries above and the one that came with the finishing store's
        // loadProducts, so that only the last start is counted.
        m_fallback.clear();
        auto store = makeStore();
        loadProducts(*store);
        EXPECT_TRUE(m_fallback.empty()) << "delivered after it was finished";
        // Asked of a new store, so the answer comes from the ledger file and not from the memory
        // of the store that finished the payment.
        EXPECT_EQ(store->holdsPurchase(c.product, bought[0].receipt), c.ownedAfter);
    }
}

// Fault guarded: a payment whose ledger write failed was taken and delivered all the same; a
// program ending before the game kept it lost what was paid. It is refused instead: nothing is
// charged, nothing is delivered, now or at a later start.
TEST_F(SandboxStoreTest, APaymentThatCannotBeRecordedIsRefused)
{
    // A pending payment has to be recorded as well: the approval may come only in a later run.
    for (const Outcome outcome : {Outcome::Success, Outcome::Pending}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        m_fallback.clear();
        // The folder "missing" does not exist yet, which is what makes the ledger write fail.
        const std::string ledger = m_folder.str() + "/missing/" + SandboxStore::kLedgerFile;
        auto unwritable = [&] {
            return std::make_unique<SandboxStore>(m_device, catalogue(), "ab_paid_ipad_",
                                                  std::vector<std::pair<std::string, std::string>>{}, ledger);
        };
        {
            auto store = unwritable();
            loadProducts(*store);
            store->scriptOutcome("mana450", outcome);
            std::vector<Result> results;
            // The purchase is still accepted at this point. The refusal comes with the pump, as a
            // failed result with no receipt and a text of its own.
            ASSERT_TRUE(store->buyProduct("mana450", recordInto(results)));
            store->processEvents();
            EXPECT_EQ(results, (std::vector<Result>{{"mana450", "", false, SandboxStore::kUnrecordedText}}));
            // Nothing was left pending, so there is nothing to approve later, in the Pending round
            // either.
            EXPECT_FALSE(store->approvePending("mana450"));
        }
        // The folder exists only from here on, so the later start has a usable ledger path and
        // still finds no payment to deliver. It is removed again below so that the next round's
        // write fails too.
        std::filesystem::create_directories(m_folder.path() / "missing");
        auto store = unwritable();
        loadProducts(*store);
        EXPECT_TRUE(m_fallback.empty());
        std::filesystem::remove_all(m_folder.path() / "missing");
    }
}

// The store's own record is what vouches for a purchase: its receipt for its product, not
// finished, or a non-consumable owned.
TEST_F(SandboxStoreTest, HoldsOnlyThePaymentsOnItsLedger)
{
    auto store = makeStore();
    loadProducts(*store);
    std::vector<Result> results;
    // The fifth purchase in the loop stays pending and so gets no receipt. The unscripted ones
    // before it succeed.
    store->scriptOutcome("mana200", Outcome::Pending);
    for (const char* product : {"mana450", "mana450", "unlimited", "unlimited", "mana200"})
        ASSERT_TRUE(store->buyProduct(product, recordInto(results)));
    store->processEvents();
    ASSERT_EQ(results.size(), 5u);
    // Of each pair one is finished and one is not: results[1] of the two mana450 and results[2] of
    // the two "unlimited". The table below tells them apart by receipt.
    store->finishPurchase("mana450", results[1].receipt);
    store->finishPurchase("unlimited", results[2].receipt);
    // A receipt counts only if the ledger has it for that very product. The entry in the store's
    // form decodes to proper JSON with the right product id, yet its transaction is not on the
    // ledger, so reading the receipt alone would not be enough.
    const struct {
        const char* label;
        std::string product;
        std::string receipt;
        bool held;
    } cases[] = {
        {"unfinished", "mana450", results[0].receipt, true},
        {"finished consumable", "mana450", results[1].receipt, false},
        {"finished non-consumable", "unlimited", results[2].receipt, true},
        {"owned, bought again", "unlimited", results[3].receipt, true},
        {"another product's receipt", "mana200", results[0].receipt, false},
        {"made up", "mana450", "R1", false},
        {"made up in the store's form", "mana450",
         host::base64EncodedString(R"({"store":"sandbox","transaction_id":"x","product_id":"ab_paid_ipad_mana450"})"),
         false},
        {"no receipt", "mana450", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store->holdsPurchase(c.product, c.receipt), c.held) << c.label;
    EXPECT_TRUE(results[4].receipt.empty()) << "pending: nothing to hold yet";
}

// Five consumables and two purchases of the same owned product must give seven different receipts.
// A receipt is JSON in base64 form, which the test decodes to look at its fields.
TEST_F(SandboxStoreTest, EveryPurchaseHasAReceiptOfItsOwn)
{
    auto store = makeStore();
    loadProducts(*store);
    std::vector<Result> results;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(store->buyProduct("mana450", recordInto(results)));
    ASSERT_TRUE(store->buyProduct("unlimited", recordInto(results)));
    ASSERT_TRUE(store->buyProduct("unlimited", recordInto(results))); // already owned
    store->processEvents();
    ASSERT_EQ(results.size(), 7u);
    std::set<std::string> receipts;
    for (const Result& result : results) {
        EXPECT_TRUE(result.success);
        receipts.insert(result.receipt);
        Json receipt(host::dataFromBase64String(result.receipt));
        EXPECT_EQ(receipt.get("store").toString(), "sandbox");
    }
    EXPECT_EQ(receipts.size(), 7u);
    // Buying an owned product again makes a new transaction that points back to the first:
    // results[6] names the transaction of results[5] as its original.
    Json again(host::dataFromBase64String(results[6].receipt));
    Json original(host::dataFromBase64String(results[5].receipt));
    EXPECT_EQ(again.get("original_transaction_id").toString(), original.get("transaction_id").toString());
}

TEST_F(SandboxStoreTest, CancelAndPendingAreReportedByTheirTexts)
{
    auto store = makeStore();
    loadProducts(*store);
    store->scriptOutcome("mana200", Outcome::Cancel);
    store->scriptOutcome("mana450", Outcome::Pending);
    std::vector<Result> cancelled;
    std::vector<Result> pending;
    store->buyProduct("mana200", recordInto(cancelled));
    store->buyProduct("mana450", recordInto(pending));
    store->processEvents();
    EXPECT_EQ(cancelled, (std::vector<Result>{{"mana200", "", false, "inapp_user_cancelled"}}));
    EXPECT_EQ(pending, (std::vector<Result>{{"mana450", "", false, "inapp_pending"}}));

    // Approval arrives later, for nobody waiting: the purchase result callback gets it.
    EXPECT_FALSE(store->approvePending("mana200"));
    // Only a payment still waiting can be approved: the cancelled mana200 is turned down just
    // above, the pending mana450 is accepted.
    EXPECT_TRUE(store->approvePending("mana450"));
    store->processEvents();
    ASSERT_EQ(m_fallback.size(), 1u);
    EXPECT_EQ(m_fallback[0].id, "mana450");
    EXPECT_TRUE(m_fallback[0].success);
    EXPECT_FALSE(m_fallback[0].receipt.empty());
    // The purchase's own callback was used up by the pending report, so the approval does not
    // reach it a second time.
    EXPECT_EQ(pending.size(), 1u);
}

// Declining queues a second, failed result after the pending one. It also ends the wait, so
// declining once more finds nothing and returns false.
TEST_F(SandboxStoreTest, DeclinedPendingPaymentFails)
{
    auto store = makeStore();
    loadProducts(*store);
    store->scriptOutcome("mana200", Outcome::Pending);
    store->buyProduct("mana200", nullptr);
    store->processEvents();
    ASSERT_EQ(m_fallback.size(), 1u); // a null callback falls back too
    EXPECT_EQ(m_fallback[0].error, "inapp_pending");
    EXPECT_TRUE(store->declinePending("mana200"));
    store->processEvents();
    ASSERT_EQ(m_fallback.size(), 2u);
    EXPECT_FALSE(m_fallback[1].success);
    EXPECT_FALSE(store->declinePending("mana200"));
}

TEST_F(SandboxStoreTest, LeftoverTransactionGoesToThePurchaseCallback)
{
    {
        // The store goes out of scope without a pump, so the payment must have been written down
        // by buyProduct itself for the next run to find it.
        auto store = makeStore();
        loadProducts(*store);
        std::vector<Result> lost;
        ASSERT_TRUE(store->buyProduct("mana200", recordInto(lost)));
        // The program ends before the store's answer was delivered.
    }
    auto store = makeStore();
    EXPECT_EQ(store->processEvents(), 0); // nothing before the shop asks for its products
    loadProducts(*store);
    ASSERT_EQ(m_fallback.size(), 1u);
    EXPECT_EQ(m_fallback[0].id, "mana200");
    EXPECT_TRUE(m_fallback[0].success);
    EXPECT_FALSE(m_fallback[0].receipt.empty());

    // Finished once delivered: a third run gets nothing.
    finishAll(*store, m_fallback);
    // The fallback is not cleared before this run, so a size that stays at one means the finished
    // payment was not delivered again.
    auto third = makeStore();
    loadProducts(*third);
    EXPECT_EQ(m_fallback.size(), 1u);
}

// A re-delivered payment that no listener took was finished all the same, and so lost.
TEST_F(SandboxStoreTest, ALeftoverPaymentNoOneTakesIsKept)
{
    {
        auto store = makeStore();
        loadProducts(*store);
        std::vector<Result> lost;
        ASSERT_TRUE(store->buyProduct("mana450", recordInto(lost)));
    }
    // With no listener on the device, the next store has nobody to hand the payment to. It must
    // then stay on the ledger until a run that has one.
    m_device.setPurchaseResultCallback(nullptr);
    {
        auto store = makeStore();
        loadProducts(*store);
        // A second pump after the one in loadProducts, to show that a further try without a
        // listener does not lose the payment either.
        store->processEvents();
    }
    EXPECT_TRUE(m_fallback.empty());
    m_device.setPurchaseResultCallback(recordInto(m_fallback));
    auto store = makeStore();
    loadProducts(*store);
    ASSERT_EQ(m_fallback.size(), 1u) << "the payment was lost";
    EXPECT_EQ(m_fallback[0].id, "mana450");
    EXPECT_TRUE(m_fallback[0].success);
    finishAll(*store, m_fallback);
    auto fourth = makeStore();
    loadProducts(*fourth);
    EXPECT_EQ(m_fallback.size(), 1u) << "delivered once";
}

TEST_F(SandboxStoreTest, RestoreAppendsOwnedPurchasesAndReportsSuccess)
{
    {
        auto store = makeStore();
        loadProducts(*store);
        store->buyProduct("unlimited", nullptr);
        store->buyProduct("pentagram", nullptr);
        store->buyProduct("mana200", nullptr); // consumables are not restored
        store->processEvents();
        // All three are finished, so the next start has no leftovers. The two that are not
        // consumable remain owned and can be restored.
        finishAll(*store, m_fallback);
    }
    m_fallback.clear();
    auto store = makeStore();
    loadProducts(*store);
    // Starts with an entry of its own to show that a restore appends to the list, where a product
    // request replaces it. One earlier entry and two owned products make three.
    std::vector<Device::InAppPurchase> restored = {{"earlier", "r"}};
    std::vector<bool> finished;
    store->restorePurchases(restored, &m_lock, [&](bool ok) { finished.push_back(ok); });
    EXPECT_TRUE(finished.empty());
    store->processEvents();
    EXPECT_EQ(finished, std::vector<bool>{true});
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_EQ(restored[0].id, "earlier");
    EXPECT_EQ(restored[1].id, "unlimited");
    EXPECT_EQ(restored[2].id, "pentagram");
    EXPECT_FALSE(restored[1].receipt.empty());
    ASSERT_EQ(m_fallback.size(), 2u); // each also reported as a success
    // The restored list and the success report carry the same receipt for a product.
    EXPECT_EQ(m_fallback[0].receipt, restored[1].receipt);
}

TEST_F(SandboxStoreTest, FailedRestoreReportsFalseAndAddsNothing)
{
    auto store = makeStore();
    loadProducts(*store);
    // Bought first so that there is something to restore: the empty list below then comes from the
    // scripted failure and not from an empty ledger.
    store->buyProduct("unlimited", nullptr);
    store->processEvents();
    store->scriptRestoreFailure("The sandbox store is unreachable");
    std::vector<Device::InAppPurchase> restored;
    std::vector<bool> finished;
    store->restorePurchases(restored, nullptr, [&](bool ok) { finished.push_back(ok); });
    store->processEvents();
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_TRUE(restored.empty());
}

// No products are loaded and nothing is pumped: the answer comes inside the call, and it is a
// success even for receipts this store never issued. Without a callback it goes to the device's
// consume callback.
TEST_F(SandboxStoreTest, ReportPurchaseResultAnswersAtOnce)
{
    auto store = makeStore();
    std::vector<Result> given;
    std::vector<Result> consumed;
    m_device.setConsumeResultCallback(
        [&](const std::string& id, const std::string& receipt, bool success, const std::string& error) {
            consumed.push_back({id, receipt, success, error});
            return true;
        });
    store->reportPurchaseResult("mana200", "r1", recordInto(given));
    store->reportPurchaseResult("mana450", "r2", nullptr);
    EXPECT_EQ(given, (std::vector<Result>{{"mana200", "r1", true, ""}}));
    EXPECT_EQ(consumed, (std::vector<Result>{{"mana450", "r2", true, ""}}));
}

// A correction takes precedence over the prefix, so "pentagram" becomes "store.pentagram" and not
// the prefixed id. The way back undoes both, and an id that matches neither comes back unchanged.
TEST_F(SandboxStoreTest, ProductIdsMapThroughPrefixAndCorrections)
{
    auto store = makeStore();
    EXPECT_EQ(store->correctedProductId("mana200"), "ab_paid_ipad_mana200");
    EXPECT_EQ(store->correctedProductId("pentagram"), "store.pentagram");
    EXPECT_EQ(store->shortProductId("ab_paid_ipad_mana200"), "mana200");
    EXPECT_EQ(store->shortProductId("store.pentagram"), "pentagram");
    EXPECT_EQ(store->shortProductId("unrelated.id"), "unrelated.id");
}

// The file breaks off in the middle of an entry. The store must still start and sell, with nothing
// to deliver from the broken text.
TEST_F(SandboxStoreTest, DamagedLedgerStartsEmpty)
{
    testsupport::writeFileBytes(m_folder.path() / SandboxStore::kLedgerFile, "{\"transactions\": [{\"id\": ");
    auto store = makeStore();
    loadProducts(*store);
    EXPECT_TRUE(m_fallback.empty());
    EXPECT_TRUE(store->buyProduct("mana200", nullptr));
}

// Of the three entries the one without an id is skipped. An entry that does not say so counts as
// consumable, and a missing price or title does not drop it. Text that is not JSON, or has no
// product list, gives an empty catalogue.
TEST(SandboxCatalogueTest, ParsesProductsAndSkipsBrokenEntries)
{
    const auto products = SandboxStore::parseCatalogue(
        R"({"products": [{"id": "a", "price": "$1", "title": "A"}, {"price": "$2"},
                         {"id": "b", "consumable": false}]})",
        "test");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products[0].storeId, "a");
    EXPECT_TRUE(products[0].consumable);
    EXPECT_EQ(products[1].storeId, "b");
    EXPECT_FALSE(products[1].consumable);
    EXPECT_TRUE(SandboxStore::parseCatalogue("not json", "test").empty());
    EXPECT_TRUE(SandboxStore::parseCatalogue("{}", "test").empty());
}

// The shipped catalogue matches the ids the game asks for under the shipped bundle.
TEST(SandboxCatalogueTest, HostDeviceSellsTheShippedProducts)
{
    testsupport::TempDir documents;
    testsupport::TempDir cache;
    // Takes the real resources but temporary folders for documents and cache, so the test starts
    // with no earlier purchases and leaves none behind in a player's folders.
    host::HostDevice device({testsupport::resourcesDir().string(), documents.str(), cache.str()});
    std::vector<Device::InAppItem> items = {{"mana200"}, {"mana_unlimited"}, {"inappStarterKit"}};
    device.requestProducts(items, nullptr, nullptr);
    device.processEvents();
    // An id the catalogue lacks would be dropped from the list, so three entries mean that all
    // three were found.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, "mana200");
    EXPECT_FALSE(items[0].price.empty());
    EXPECT_EQ(device.getProductsState(), 0);
    std::vector<Result> results;
    EXPECT_TRUE(device.buyProduct("mana200", recordInto(results)));
    device.processEvents();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].success);
}

} // namespace
