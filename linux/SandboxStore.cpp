/*
 * Plays the part of a payment store, with a JSON ledger on disk as its memory. A product request
 * fills m_storeProducts, and only what is in there can be bought. A purchase is put in the ledger
 * first; its result is then queued and reaches the game when processEvents runs. A payment stays
 * "purchased", and is delivered again by later runs, until finishPurchase erases it or marks it
 * finished. Scripted outcomes and failures decide how the next calls turn out.
 */
#include "linux/SandboxStore.h"

#include "core/app/ZMutex.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "linux/AtomicFile.h"
#include "linux/KernelRandom.h"
#include "linux/PlatformBridge.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace host {

namespace {

// Unique across runs and machines: 128 random bits from the kernel.
std::string newTransactionId()
{
    unsigned char bytes[16] = {};
    const bool random = kernelRandomBytes(bytes, sizeof bytes);
    static unsigned long counter = 0;
    char text[64];
    std::string id;
    // Two digits per byte, leading zero included, so the 16 bytes give 32 characters: 0x0a is
    // written "0a".
    for (unsigned char b : bytes) {
        std::snprintf(text, sizeof text, "%02x", b);
        id += text;
    }
    // Should the kernel source fail, the counter and the time still keep ids apart.
    if (!random)
        id += "-" + std::to_string(Clock::nowMillis()) + "-" + std::to_string(++counter);
    return id;
}

std::string replaceNoBreakSpaces(std::string text)
{
    std::string::size_type at = 0;
    // C2 A0 is the UTF-8 form of U+00A0. Both bytes must go together, as one left behind would
    // make the price invalid UTF-8.
    while ((at = text.find("\xC2\xA0", at)) != std::string::npos) {
        text.replace(at, 2, " ");
        ++at;
    }
    return text;
}

// These words are the ledger's file format: saveLedger writes them and loadLedger compares against
// them, so changing one makes existing ledgers unreadable in part. The numbers must agree with the
// values of State, which saveLedger casts to int.
const char* stateName(int state)
{
    switch (state) {
    case 0:
        return "purchased";
    case 1:
        return "finished";
    default:
        return "pending";
    }
}

// The lock belongs to the caller of the store and may be null, in which case the action runs
// without one.
void withLock(ZMutex* lock, const std::function<void()>& action)
{
    if (lock)
        lock->lock();
    action();
    if (lock)
        lock->unlock();
}

} // namespace

SandboxStore::SandboxStore(Device& device, std::vector<Product> catalogue, std::string prefix,
                           std::vector<std::pair<std::string, std::string>> corrections, std::string ledgerPath)
    : m_device(device),
      m_prefix(std::move(prefix)),
      m_corrections(std::move(corrections)),
      m_ledgerPath(std::move(ledgerPath))
{
    for (Product& product : catalogue) {
        // Must be tested before the assignment below creates the key. With ids A, B, A the order
        // stays A, B, while A holds the data of the third entry.
        if (!m_catalogue.contains(product.storeId))
            m_catalogueOrder.push_back(product.storeId);
        m_catalogue[product.storeId] = std::move(product);
    }
    // Last, as it needs m_ledgerPath. It only reads the records; payments still to be delivered
    // are queued by startListening.
    loadLedger();
}

std::vector<SandboxStore::Product> SandboxStore::parseCatalogue(const std::string& text, const std::string& origin)
{
    std::vector<Product> products;
    Json document(text);
    const JsonRef list = document.get("products");
    if (document.hasError() || !list.isArray()) {
        ofLog(OF_ERROR, "Store products %s: no \"products\" list; the sandbox store sells nothing", origin.c_str());
        return products;
    }
    for (JsonRef entry = list.firstChild(); !entry.isNull(); entry.next()) {
        Product product;
        product.storeId = entry.get("id").toString();
        product.price = entry.get("price").toString();
        product.title = entry.get("title").toString();
        // A product that does not say is consumable: it can be bought again and again, and
        // restorePurchases passes over it.
        product.consumable = entry.get("consumable").asBoolOr(true);
        if (product.storeId.empty()) {
            ofLog(OF_WARNING, "Store products %s: an entry without \"id\" is skipped", origin.c_str());
            continue;
        }
        products.push_back(std::move(product));
    }
    return products;
}

std::vector<std::pair<std::string, std::string>> SandboxStore::parseCorrections(const std::string& text,
                                                                                const std::string& origin)
{
    std::vector<std::pair<std::string, std::string>> corrections;
    Json document(text);
    if (document.hasError() || !document.root().isObject()) {
        ofLog(OF_ERROR, "Store id corrections %s are not a JSON object; no id is corrected", origin.c_str());
        return corrections;
    }
    // The member name is the id to replace and its value the id the store uses. The file's order
    // matters, since both lookups below take the first pair that matches.
    for (JsonRef entry = document.firstChild(); !entry.isNull(); entry.next())
        corrections.emplace_back(std::string(entry.name()), entry.toString());
    return corrections;
}

// ---- ids

std::string SandboxStore::correctedProductId(const std::string& productId) const
{
    // With the prefix "app." and the correction "app.gems" to "app.gems2", "gems" becomes
    // "app.gems2". A correction to an empty id is ignored, which leaves "app.gems".
    const std::string full = m_prefix + productId;
    for (const auto& [from, to] : m_corrections) {
        if (from == full && !to.empty())
            return to;
    }
    return full;
}

std::string SandboxStore::shortProductId(const std::string& storeId) const
{
    // The way back from correctedProductId: "app.gems2" is first turned into "app.gems", then
    // loses its prefix and gives "gems". If two corrections lead to the same store id, the first
    // one listed decides. An id without the prefix is returned whole.
    std::string original = storeId;
    for (const auto& [from, to] : m_corrections) {
        if (to == storeId && !from.empty()) {
            original = from;
            break;
        }
    }
    if (!m_prefix.empty() && original.starts_with(m_prefix))
        return original.substr(m_prefix.size());
    return original;
}

// ---- queue

void SandboxStore::queue(std::function<void()> task)
{
    // Queuing runs nothing: results wait for processEvents, so a buyer's callback is not called
    // from inside buyProduct.
    std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(task));
}

// Runs tasks in the order they were queued until none is left, including those that a running task
// adds, and returns how many ran.
int SandboxStore::processEvents()
{
    int ran = 0;
    while (true) {
        std::function<void()> task;
        {
            // The lock covers only taking the task out. It is free again when the task runs, since
            // a game callback may buy something and so queue another task.
            std::lock_guard lock(m_queueLock);
            if (m_queue.empty())
                break;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
        ++ran;
    }
    return ran;
}

void SandboxStore::sendStat(const char* name, const std::string& text) const
{
    // The event carries plain char pointers, and an empty text goes out as null. The text pointer
    // belongs to the caller's string, so it must not be kept beyond the call.
    dispatchNamedEvent(kEventCommonSendStatCstring, const_cast<char*>(name),
                       text.empty() ? nullptr : const_cast<char*>(text.c_str()));
}

// ---- products

void SandboxStore::startListening()
{
    // Once per store: otherwise each product request would queue the earlier payments again.
    if (m_listening)
        return;
    m_listening = true;
    // Payments of an earlier run that were never delivered come first, like a real payment
    // queue hands them to a new observer.
    for (const Transaction& transaction : m_ledger) {
        // Pending payments still wait for approval and finished ones need no delivery. The task
        // takes a copy of the id, because the ledger may have changed by the time it runs.
        if (transaction.state == State::Purchased) {
            const std::string id = transaction.id;
            queue([this, id] { completeTransaction(id); });
        }
    }
}

void SandboxStore::requestProducts(std::vector<Device::InAppItem>& items, ZMutex* lock,
                                   Device::ProductsReadyCallback callback)
{
    // The state is 1 before a request and after one that brought nothing, 2 while the request
    // waits in the queue, and 0 once at least one item has arrived.
    m_productRequestState = 1;
    std::vector<std::string> storeIds;
    // The caller's list is read under the caller's lock and reduced to store ids here, so the
    // queued task does not read the list again.
    withLock(lock, [&] {
        for (const Device::InAppItem& item : items) {
            if (!item.id.empty())
                storeIds.push_back(correctedProductId(item.id));
        }
    });
    // Called before this request is queued, so undelivered payments of an earlier run are handed
    // over ahead of the product list.
    startListening();
    // With nothing to ask for, the callback runs at once inside this call, not from the queue, and
    // m_storeProducts keeps its contents.
    if (storeIds.empty()) {
        m_requestItems = nullptr;
        m_requestLock = nullptr;
        m_productsReadyCallback = nullptr;
        if (callback)
            callback();
        return;
    }
    m_productRequestState = 2;
    // Bare pointers to the caller's list and lock: both must live until the request has finished.
    m_requestItems = &items;
    m_requestLock = lock;
    m_productsReadyCallback = std::move(callback);
    queue([this, storeIds] {
        // A scripted failure is used up by one request. It ends with empty lists, so nothing can
        // be bought until a later request succeeds.
        if (m_requestFailure) {
            ofLog(OF_WARNING, "Sandbox store: the product request failed: %s", m_requestFailure->c_str());
            m_requestFailure.reset();
            finishProductRequest({}, {});
            return;
        }
        std::vector<Device::InAppItem> received;
        std::map<std::string, Product> products;
        std::string invalid;
        for (const std::string& storeId : storeIds) {
            const auto it = m_catalogue.find(storeId);
            if (it == m_catalogue.end()) {
                invalid += (invalid.empty() ? "" : ", ") + storeId;
                continue;
            }
            // Back to the short id, which is the one the game passes to buyProduct and the key of
            // m_storeProducts.
            const std::string id = shortProductId(storeId);
            const Product& product = it->second;
            const Device::InAppItem item{id, replaceNoBreakSpaces(product.price), product.title};
            // A later product with the same id replaces the earlier one.
            auto same = std::find_if(received.begin(), received.end(),
                                     [&](const Device::InAppItem& known) { return known.id == id; });
            if (same == received.end())
                received.push_back(item);
            else
                *same = item;
            products[id] = product;
        }
        if (!invalid.empty())
            ofLog(OF_WARNING, "Invalid items: %s", invalid.c_str());
        finishProductRequest(std::move(received), std::move(products));
    });
}

void SandboxStore::finishProductRequest(std::vector<Device::InAppItem> items, std::map<std::string, Product> products)
{
    // Read now, because the next step moves the items away.
    const bool any = !items.empty();
    if (m_requestItems) {
        // The whole list is replaced, so ids missing from the catalogue disappear from it, and a
        // failed request leaves it empty.
        withLock(m_requestLock, [&] { *m_requestItems = std::move(items); });
    }
    // Set before the callback runs, so that the callback can already buy what has arrived.
    m_storeProducts = std::move(products);
    m_productRequestState = any ? 0 : 1;
    // Moved out and cleared before the call: the callback may start a new request, whose pointers
    // and callback would otherwise be wiped afterwards.
    Device::ProductsReadyCallback callback = std::move(m_productsReadyCallback);
    m_requestItems = nullptr;
    m_requestLock = nullptr;
    m_productsReadyCallback = nullptr;
    if (callback)
        callback();
}

int SandboxStore::getProductsState() const
{
    return m_productRequestState;
}

// ---- purchases

void SandboxStore::scriptOutcome(const std::string& productId, Outcome outcome)
{
    // Keyed by the short product id, as buyProduct looks it up. Several outcomes for one product
    // are used in the order they were added.
    m_script[productId].push_back(outcome);
}

void SandboxStore::scriptProductRequestFailure(const std::string& error)
{
    m_requestFailure = error;
}

void SandboxStore::scriptRestoreFailure(const std::string& error)
{
    m_restoreFailure = error;
}

SandboxStore::Outcome SandboxStore::nextOutcome(const std::string& productId)
{
    auto it = m_script.find(productId);
    // Without a script, or once it is used up, a purchase succeeds: after a scripted Cancel and
    // Pending, the third one goes through.
    if (it == m_script.end() || it->second.empty())
        return Outcome::Success;
    const Outcome outcome = it->second.front();
    it->second.pop_front();
    return outcome;
}

// False means that nothing was started and the callback was not kept. True means that a result is
// queued, whether success, failure or pending.
bool SandboxStore::buyProduct(const std::string& productId, Device::PurchaseResultCallback callback)
{
    const auto product = m_storeProducts.find(productId);
    if (product == m_storeProducts.end())
        return false;
    if (!m_paymentsAllowed) {
        ofLog(OF_WARNING, "Sandbox store: payments are switched off; %s is not bought", productId.c_str());
        return false;
    }
    {
        std::lock_guard lock(m_purchaseLock);
        // Stored before a result can be queued. The key is the short id, the same one
        // shortProductId gives at delivery, so the callback is found again. Buying one product
        // twice keeps two entries.
        m_purchaseCallbacks.emplace(productId, std::move(callback));
    }
    const std::string storeId = product->second.storeId;
    sendStat("IOS_STAT_INAPP_START", productId);

    if (!product->second.consumable) {
        for (const Transaction& owned : m_ledger) {
            if (owned.storeId == storeId && owned.state != State::Pending) {
                // Already owned: the store hands back the earlier purchase instead of charging
                // again, with a receipt of its own that names the original transaction.
                Transaction again = owned;
                // This copy gets an id and a receipt but does not enter the ledger. holdsPurchase
                // recognises it through the original id in the receipt. No scripted outcome is
                // used up on this path.
                again.id = newTransactionId();
                const std::string receipt = newReceipt(again, owned.id);
                queue([this, storeId, receipt] { deliverPurchaseSuccess(shortProductId(storeId), receipt); });
                return true;
            }
        }
    }

    const Outcome outcome = nextOutcome(productId);
    switch (outcome) {
    case Outcome::Success: {
        Transaction transaction;
        transaction.id = newTransactionId();
        transaction.storeId = storeId;
        transaction.consumable = product->second.consumable;
        transaction.receipt = newReceipt(transaction);
        m_ledger.push_back(transaction);
        // On record before delivery: should the program end first, the next run delivers it.
        // A payment that cannot be put on record is not taken at all.
        if (!saveLedger()) {
            // Takes the entry out again, so memory matches the file and no delivery can come of
            // it.
            m_ledger.pop_back();
            refuseUnrecorded(productId, storeId);
            break;
        }
        // The task carries the id, not a pointer, as the ledger may grow or shrink before it runs.
        const std::string id = transaction.id;
        queue([this, id] { completeTransaction(id); });
        break;
    }
    case Outcome::Failure:
        queue([this, productId, storeId] {
            sendStat("IOS_STAT_INAPP_STORE_FAIL", storeId + "_" + kDeclinedText);
            deliverPurchaseFailure(productId, kDeclinedText);
        });
        break;
    case Outcome::Cancel:
        queue([this, productId, storeId] {
            sendStat("IOS_STAT_INAPP_STORE_FAIL", storeId + "_" + Device::kUserCancelled);
            deliverPurchaseFailure(productId, Device::kUserCancelled);
        });
        break;
    // A pending payment is recorded without a receipt, and the game hears of it through the
    // failure path with kPending. That uses up the purchase callback, so after approval the
    // success goes to another receiver, such as the device's own callback.
    case Outcome::Pending: {
        Transaction transaction;
        transaction.id = newTransactionId();
        transaction.storeId = storeId;
        transaction.consumable = product->second.consumable;
        transaction.state = State::Pending;
        m_ledger.push_back(transaction);
        if (!saveLedger()) {
            m_ledger.pop_back();
            refuseUnrecorded(productId, storeId);
            break;
        }
        queue([this, productId] { deliverPurchaseFailure(productId, Device::kPending); });
        break;
    }
    }
    return true;
}

bool SandboxStore::approvePending(const std::string& productId)
{
    const std::string storeId = correctedProductId(productId);
    for (Transaction& transaction : m_ledger) {
        // Takes the first pending entry of the product, so several are approved one call at a
        // time.
        if (transaction.storeId == storeId && transaction.state == State::Pending) {
            transaction.state = State::Purchased;
            // The receipt is made before saving, so the file does not hold a purchased payment
            // without one.
            transaction.receipt = newReceipt(transaction);
            if (!saveLedger()) {
                // Still waiting on disk: it waits here too.
                transaction.state = State::Pending;
                transaction.receipt.clear();
                return false;
            }
            const std::string id = transaction.id;
            queue([this, id] { completeTransaction(id); });
            return true;
        }
    }
    return false;
}

bool SandboxStore::declinePending(const std::string& productId)
{
    const std::string storeId = correctedProductId(productId);
    for (auto it = m_ledger.begin(); it != m_ledger.end(); ++it) {
        if (it->storeId == storeId && it->state == State::Pending) {
            // The iterator is dead after this, so the task works with copies of the two ids and
            // the loop is left at once.
            m_ledger.erase(it);
            saveLedger();
            queue([this, productId, storeId] {
                sendStat("IOS_STAT_INAPP_STORE_FAIL", storeId + "_" + kDeclinedText);
                deliverPurchaseFailure(productId, kDeclinedText);
            });
            return true;
        }
    }
    return false;
}

// The pointer leads into m_ledger, so do not hold it across a call that may add or erase
// transactions.
SandboxStore::Transaction* SandboxStore::findTransaction(const std::string& transactionId)
{
    for (Transaction& transaction : m_ledger) {
        if (transaction.id == transactionId)
            return &transaction;
    }
    return nullptr;
}

void SandboxStore::completeTransaction(const std::string& transactionId)
{
    Transaction* transaction = findTransaction(transactionId);
    // The payment may have been finished or erased since the task was queued; there is then
    // nothing left to deliver.
    if (!transaction || transaction->state != State::Purchased)
        return;
    // Keeps one payment from being delivered inside its own delivery, as when a game callback runs
    // processEvents and meets a second task for the same id.
    if (!m_delivering.insert(transactionId).second)
        return;
    // Copied before delivery, because the callback may call finishPurchase, which can erase the
    // transaction this pointer leads to.
    const std::string productId = shortProductId(transaction->storeId);
    const std::string receipt = transaction->receipt;
    // Delivered, not finished: the payment stays on record until the game reports its own
    // record safe (finishPurchase), and each start delivers it again until then.
    const bool taken = deliverPurchaseSuccess(productId, receipt);
    m_delivering.erase(transactionId);
    if (!taken)
        ofLog(OF_ERROR, "Sandbox store: no one took the payment %s for %s; it is kept for later.",
              transactionId.c_str(), productId.c_str());
}

void SandboxStore::refuseUnrecorded(const std::string& productId, const std::string& storeId)
{
    ofLog(OF_ERROR, "Sandbox store: the payment for %s cannot be put on record; it is refused and nothing is charged",
          productId.c_str());
    // Queued like the other results, so the buyer learns of the refusal through the same path and
    // at the same time as of a declined payment.
    queue([this, productId, storeId] {
        sendStat("IOS_STAT_INAPP_STORE_FAIL", storeId + "_" + kUnrecordedText);
        deliverPurchaseFailure(productId, kUnrecordedText);
    });
}

const SandboxStore::Transaction* SandboxStore::findByReceipt(const std::string& productId,
                                                             const std::string& receipt) const
{
    // Pending transactions have an empty receipt, so an empty one must not count as a match.
    if (receipt.empty())
        return nullptr;
    const std::string storeId = correctedProductId(productId);
    for (const Transaction& transaction : m_ledger) {
        if (transaction.storeId == storeId && transaction.receipt == receipt && transaction.state != State::Pending)
            return &transaction;
    }
    return nullptr;
}

bool SandboxStore::holdsPurchase(const std::string& productId, const std::string& receipt) const
{
    if (findByReceipt(productId, receipt) != nullptr)
        return true;
    // An owned non-consumable bought again comes with a receipt of its own naming the original.
    const std::string text = dataFromBase64String(receipt);
    // A cheap test before parsing: decoding skips foreign characters and does not fail, so a
    // receipt from elsewhere arrives here as arbitrary bytes. The word looked for is the one
    // newReceipt writes under "store".
    if (!text.starts_with("{") || text.find("\"sandbox\"") == std::string::npos)
        return false; // not one of ours
    const Json document(text);
    const std::string original = document.get("original_transaction_id").toString();
    const std::string storeId = correctedProductId(productId);
    if (document.hasError() || original.empty() || document.get("product_id").toString() != storeId)
        return false;
    for (const Transaction& transaction : m_ledger) {
        // If T1 was bought and then again as T2, T2 is not in the ledger, but its receipt names
        // T1. It counts as held as long as T1 is an owned non-consumable of the same product.
        if (transaction.id == original && transaction.storeId == storeId && !transaction.consumable &&
            transaction.state != State::Pending)
            return true;
    }
    return false;
}

void SandboxStore::finishPurchase(const std::string& productId, const std::string& receipt)
{
    const Transaction* found = findByReceipt(productId, receipt);
    // A receipt from a repeated purchase is not in the ledger, and a finished payment is already
    // settled. Both end here without a write.
    if (found == nullptr || found->state != State::Purchased)
        return;
    // Copied first, since erasing destroys the transaction that found points to.
    const std::string id = found->id;
    // A consumable is used up and leaves the ledger. Another product stays as finished, because
    // restorePurchases and a repeated purchase look for it there.
    if (found->consumable) {
        std::erase_if(m_ledger, [&](const Transaction& t) { return t.id == id; });
    } else {
        findTransaction(id)->state = State::Finished;
    }
    // Should this write fail, the payment comes back at the next start and the game, holding
    // it as finished, finishes it again.
    (void)saveLedger();
}

// Call it with m_purchaseLock held; it takes no lock itself. True means that an entry was removed,
// even if the callback stored in it is empty.
bool SandboxStore::takeCallback(const std::string& productId, Device::PurchaseResultCallback& callback)
{
    // The first of the product's callbacks: entries of one key keep the order of insertion,
    // and lower_bound names the first of them (find may answer any one).
    const auto it = m_purchaseCallbacks.lower_bound(productId);
    if (it == m_purchaseCallbacks.end() || it->first != productId)
        return false;
    callback = std::move(it->second);
    m_purchaseCallbacks.erase(it);
    return true;
}

// Tries the product's own callback first. Without an entry, the payment goes to the list of a
// running restore and also to the device's callback, if there is one. False tells
// completeTransaction that nobody took it.
bool SandboxStore::deliverPurchaseSuccess(const std::string& productId, const std::string& receipt)
{
    Device::PurchaseResultCallback callback;
    bool taken = false;
    std::unique_lock lock(m_purchaseLock);
    if (takeCallback(productId, callback)) {
        // Released before the callback runs, because the callback may buy again and buyProduct
        // takes this same lock.
        lock.unlock();
        if (callback) {
            callback(productId, receipt, true, "");
            return true;
        }
    } else {
        if (m_restoreList) {
            // The restore lock is taken while m_purchaseLock is held. Code that holds the restore
            // lock must therefore not call buyProduct, or two threads could wait for each other.
            withLock(m_restoreLock, [&] { m_restoreList->push_back({productId, receipt}); });
            taken = true;
        }
        lock.unlock();
    }
    if (const auto& fallback = m_device.purchaseResultCallback()) {
        fallback(productId, receipt, true, "");
        taken = true;
    }
    return taken;
}

void SandboxStore::deliverPurchaseFailure(const std::string& productId, const std::string& error)
{
    // The same order of receivers as for a success, but without the restore list: a failure
    // restores nothing.
    Device::PurchaseResultCallback callback;
    {
        std::lock_guard lock(m_purchaseLock);
        takeCallback(productId, callback);
    }
    if (callback)
        callback(productId, "", false, error);
    else if (const auto& fallback = m_device.purchaseResultCallback())
        fallback(productId, "", false, error);
}

void SandboxStore::reportPurchaseResult(const std::string& productId, const std::string& receipt,
                                        Device::PurchaseResultCallback callback)
{
    // Settled before anyone is told, so a callback that asks holdsPurchase already sees the final
    // state.
    finishPurchase(productId, receipt);
    if (callback)
        callback(productId, receipt, true, "");
    else if (const auto& consume = m_device.consumeResultCallback())
        consume(productId, receipt, true, "");
}

// ---- restore

void SandboxStore::restorePurchases(std::vector<Device::InAppPurchase>& purchases, ZMutex* lock,
                                    Device::RestoreCallback callback)
{
    // The list and the lock must live until the restore callback has run. The list is added to,
    // not cleared, and while it is set, other payments without a callback of their own land in it
    // too.
    m_restoreList = &purchases;
    m_restoreLock = lock;
    m_restoreCallback = std::move(callback);
    sendStat("IOS_STAT_INAPP_RESTORE_START", "");
    queue([this] {
        auto end = [this](bool success) {
            // The members are cleared before the callback is called, so it can begin another
            // restore without losing it.
            Device::RestoreCallback done = std::move(m_restoreCallback);
            m_restoreList = nullptr;
            m_restoreLock = nullptr;
            m_restoreCallback = nullptr;
            if (done)
                done(success);
        };
        if (m_restoreFailure) {
            sendStat("IOS_STAT_INAPP_RESTORE_FAIL", *m_restoreFailure);
            ofLog(OF_ERROR, "Error: %s", m_restoreFailure->c_str());
            m_restoreFailure.reset();
            end(false);
            return;
        }
        // Copy first: a callback may buy and so grow the ledger. Owned whether finished or not.
        std::vector<Transaction> owned;
        for (const Transaction& transaction : m_ledger) {
            if (transaction.state != State::Pending && !transaction.consumable)
                owned.push_back(transaction);
        }
        for (const Transaction& transaction : owned) {
            sendStat("IOS_STAT_INAPP_RESTORE_SUCCESS", transaction.storeId);
            // Goes through the normal delivery, so a callback still waiting for this product takes
            // the item in place of the restore list.
            deliverPurchaseSuccess(shortProductId(transaction.storeId), transaction.receipt);
        }
        sendStat("IOS_STAT_INAPP_RESTORE_FINISH", "");
        // Success here means that the restore ran to its end; with nothing owned the list simply
        // gains no entries.
        end(true);
    });
}

// ---- ledger

std::string SandboxStore::newReceipt(const Transaction& transaction, const std::string& originalId) const
{
    Json document;
    document.add("store", JsonType::String).setString("sandbox");
    document.add("transaction_id", JsonType::String).setString(transaction.id);
    // Present only when an owned product is bought again; holdsPurchase follows it to the first
    // purchase.
    if (!originalId.empty())
        document.add("original_transaction_id", JsonType::String).setString(originalId);
    document.add("product_id", JsonType::String).setString(transaction.storeId);
    document.add("purchase_time_ms", JsonType::String).setString(std::to_string(Clock::nowMillis()));
    // The result contains line breaks after every 64 characters, and findByReceipt compares it
    // whole, so the game must hand it back unchanged.
    return base64EncodedString(document.toString());
}

void SandboxStore::loadLedger()
{
    std::string text;
    std::string error;
    if (!readWholeFile(m_ledgerPath, text, &error)) {
        // A missing file is the normal first run and gives no message. The test relies on errno as
        // readWholeFile left it, so no other call may come between them.
        if (errno != ENOENT)
            ofLog(OF_WARNING, "Sandbox store ledger %s cannot be read (%s); starting empty", m_ledgerPath.c_str(),
                  error.c_str());
        return;
    }
    Json document(text);
    const JsonRef list = document.get("transactions");
    // An unreadable ledger counts as empty, and the next successful saveLedger replaces the file.
    if (document.hasError() || !list.isArray()) {
        ofLog(OF_ERROR, "Sandbox store ledger %s has no \"transactions\" list; starting empty", m_ledgerPath.c_str());
        return;
    }
    for (JsonRef entry = list.firstChild(); !entry.isNull(); entry.next()) {
        Transaction transaction;
        transaction.id = entry.get("id").toString();
        transaction.storeId = entry.get("product").toString();
        transaction.receipt = entry.get("receipt").toString();
        transaction.consumable = entry.get("consumable").asBoolOr(true);
        // A state that matches none of the three words clears the id, so the check below drops the
        // entry instead of guessing whether it was paid.
        const std::string state = entry.get("state").toString();
        if (state == stateName(0))
            transaction.state = State::Purchased;
        else if (state == stateName(1))
            transaction.state = State::Finished;
        else if (state == stateName(2))
            transaction.state = State::Pending;
        else
            transaction.id.clear();
        if (transaction.id.empty() || transaction.storeId.empty()) {
            ofLog(OF_WARNING, "Sandbox store ledger %s: a malformed transaction is skipped", m_ledgerPath.c_str());
            continue;
        }
        m_ledger.push_back(std::move(transaction));
    }
}

// Writes the whole ledger afresh each time. On false the change is still in memory, which is why
// buyProduct and approvePending take theirs back.
bool SandboxStore::saveLedger()
{
    Json document;
    JsonRef list = document.add("transactions", JsonType::Array);
    for (const Transaction& transaction : m_ledger) {
        JsonRef entry = list.add("", JsonType::Object);
        entry.add("id", JsonType::String).setString(transaction.id);
        entry.add("product", JsonType::String).setString(transaction.storeId);
        entry.add("receipt", JsonType::String).setString(transaction.receipt);
        entry.add("state", JsonType::String).setString(stateName(static_cast<int>(transaction.state)));
        entry.add("consumable", JsonType::Bool).setBool(transaction.consumable);
    }
    std::string error;
    if (writeFileAtomically(m_ledgerPath, document.toString(), 0600, &error))
        return true;
    ofLog(OF_ERROR, "Sandbox store ledger %s cannot be written: %s", m_ledgerPath.c_str(), error.c_str());
    return false;
}

} // namespace host
