// The road of a purchase: buy request, the store's answers, the processing pass and the
// purchases file.
#include "shop/InAppManager.h"

#include "core/app/WaitScreen.h"
#include "core/app/ZMutexLocker.h"
#include "core/codec/Md5.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "goods/GoodsServices.h"
#include "shop/InAppHandlerBonusPack.h"

#include <algorithm>

namespace {

constexpr char kAlreadyOwned[] = "already_owned";

void dispatchJson(const char* event, const std::string& id, const char* field, const std::string& value)
{
    Json json;
    json.add("id", JsonType::String).setString(id);
    if (field != nullptr)
        json.add(field, JsonType::String).setString(value);
    dispatchNamedEvent(event, nullptr, &json);
}

// The whole "Purchase" elements of a file that did not load, each read on its own: the file
// is written one element a line, and a cut or a stray byte elsewhere must not cost the
// purchases that are still whole. Attribute values never hold a raw "/>".
std::size_t salvagePurchases(const std::string& text, const std::string& origin, StoredPurchases& purchases)
{
    std::size_t found = 0;
    for (std::size_t at = text.find("<Purchase "); at != std::string::npos; at = text.find("<Purchase ", at + 1)) {
        const std::size_t end = text.find("/>", at);
        if (end == std::string::npos)
            break;
        StoredPurchases one;
        if (!parsePurchases("<Purchases>" + text.substr(at, end + 2 - at) + "</Purchases>", origin, one))
            continue;
        for (auto& entry : one)
            found += purchases.insert(std::move(entry)).second ? 1 : 0;
    }
    return found;
}

} // namespace

bool InAppManager::buy(const std::string& productId)
{
    WaitScreen::show();
    const InAppInfo* record = getInAppInfoByName(productId);
    const std::string buyId = record != nullptr ? record->productId : productId;
    if (record != nullptr && m_sales->interceptPurchase(record->key)) {
        WaitScreen::hide();
        return true;
    }
    bool ok = false;
    {
        ZMutexLocker lock(m_pendingLock);
        if (std::find(m_pending.begin(), m_pending.end(), buyId) != m_pending.end()) {
            ofLog(OF_NOTICE, "InAppManager: \"%s\" is already being bought; the second request is refused",
                  buyId.c_str());
            return false;
        }
        m_config.setULong(cfg::kInappPressed, static_cast<unsigned long>(Clock::nowSeconds()));
        Device* device = Device::instance();
        ok = device != nullptr && device->buyProduct(buyId, [](const std::string& id, const std::string& receipt,
                                                               bool success, const std::string& error) {
            if (InAppManager* manager = InAppManager::instance())
                manager->onPurchaseResult(id, receipt, success, error);
        });
        if (ok && !m_config.getBool(cfg::kDisableInappRequest))
            m_pending.push_back(buyId);
    }
    if (ok)
        return true;
    GoodsServices::instance().openMessageBox(nullptr, 0, "SHOP_INAPP_ERROR", "DISMISS", "");
    WaitScreen::hide();
    return false;
}

void InAppManager::removePending(const std::string& productId)
{
    bool removed = false;
    bool notKept = false;
    {
        ZMutexLocker lock(m_pendingLock);
        const auto it = std::find(m_pending.begin(), m_pending.end(), productId);
        if (it != m_pending.end()) {
            m_pending.erase(it);
            removed = true;
        }
        notKept = m_config.getBool(cfg::kDisableInappRequest);
    }
    if (removed || notKept)
        m_actions->onPurchaseResult(productId);
}

void InAppManager::postError(const std::string& productId, const std::string& error)
{
    dispatchJson(kEventInappError, productId, "error", error);
}

void InAppManager::showError(const std::string& error)
{
    const Localization* texts = Localization::instance();
    const bool known = texts != nullptr && !error.empty() && !texts->getText(error, true).empty();
    GoodsServices::instance().openMessageBox(nullptr, 0, known ? error : "SHOP_INAPP_ERROR", "DISMISS", "");
}

void InAppManager::onPurchaseResult(const std::string& productId, const std::string& receipt, bool success,
                                    const std::string& error)
{
    WaitScreen::hide();
    removePending(productId.starts_with(InAppHandlerBonusPack::kFortumo) ? std::string(InAppHandlerBonusPack::kFortumo)
                                                                         : productId);
    if (success) {
        onPurchaseSucceeded(productId, receipt);
        return;
    }
    if (error == kAlreadyOwned) {
        InAppHandler* handler = findHandler(productId);
        if (handler != nullptr && handler->isConsumable()) {
            if (Device* device = Device::instance())
                device->reportPurchaseResult(productId, "", nullptr);
        }
        return;
    }
    if (error == Device::kUserCancelled) {
        postError(productId, error);
        return;
    }
    if (error == Device::kPending)
        return;
    showError(error);
    postError(productId, error);
}

void InAppManager::onPurchaseSucceeded(const std::string& productId, const std::string& receipt)
{
    bool finishAgain = false;
    bool stored = false;
    {
        ZMutexLocker lock(m_purchasesLock);
        const std::string key = purchaseKey(productId, receipt);
        const auto it = m_purchases.find(key);
        if (it != m_purchases.end()) {
            // Without a receipt a finished twin is an earlier purchase, not this one again.
            const bool finishedTwin = receipt.empty() && it->second.status == PurchaseStatus::Consumed;
            if (it->second.name == productId && !finishedTwin) {
                ofLog(OF_NOTICE, "InAppManager: \"%s\" is a purchase stored already; nothing more is granted",
                      productId.c_str());
                // Delivered again, so the store still holds it: an unfinished one may go on, a
                // finished one is finished at the store again, or it comes back every start.
                it->second.storeConfirmed = true;
                finishAgain = it->second.status == PurchaseStatus::Consumed;
            } else {
                m_purchases.erase(it);
            }
        }
        if (!m_purchases.contains(key)) {
            StoredPurchase purchase{productId, receipt, PurchaseStatus::Bought};
            purchase.storeConfirmed = true;
            m_purchases.emplace(key, purchase);
            stored = true;
        }
    }
    if (!stored) {
        if (Device* device = finishAgain ? Device::instance() : nullptr)
            device->reportPurchaseResult(productId, receipt,
                                         [](const std::string&, const std::string&, bool, const std::string&) {});
        m_dirty = true;
        return;
    }
    // A receipt names one purchase: a mark under it means that very purchase was granted.
    if (receipt.empty())
        forgetGrant(purchaseKey(productId, receipt));
    // Only a purchase newly stored counts as bought: its listeners mark kits and report sales.
    dispatchJson(kEventInappBuy, productId, "ticket", receipt);
    // On disk at once; the store keeps the payment until the purchase is finished.
    writePurchases();
    m_dirty = true;
    dispatchJson(kEventInappBought, productId, "ticket", receipt);
}

void InAppManager::onConsumeResult(const std::string& productId, const std::string& receipt, bool success,
                                   const std::string& error)
{
    removePending(productId);
    if (success) {
        onConsumed(productId, receipt);
        return;
    }
    if (error == Device::kUserCancelled || error == Device::kPending)
        return;
    showError(error);
}

void InAppManager::onConsumed(const std::string& productId, const std::string& receipt)
{
    {
        ZMutexLocker lock(m_purchasesLock);
        const auto it = m_purchases.find(purchaseKey(productId, receipt));
        if (it == m_purchases.end()) {
            ofLog(OF_ERROR, "%s shouldn't be called for unexpected purchases (\"%s\", \"%s\")", "inAppConsumed",
                  productId.c_str(), receipt.c_str());
            return;
        }
        it->second.status = PurchaseStatus::Consumed;
    }
    writePurchases();
}

void InAppManager::update(const ZTime& dt)
{
    if (m_writeFailed) {
        m_writeRetryWaitMs -= dt.milliseconds();
        // Purchases that waited for their record may now be finished at the store.
        if (m_writeRetryWaitMs <= 0.0 && writePurchases())
            m_dirty = true;
    }
    if (m_goodsRetryWaitMs > 0.0)
        m_goodsRetryWaitMs -= dt.milliseconds();
    if (saveWaitingGoods()) {
        writePurchases();
        m_dirty = true; // their purchases may now be finished at the store
    }
    if (m_dirty)
        m_dirty = processPurchases();
}

bool InAppManager::processPurchases()
{
    // By key, not by reference: a grant may initialise the manager again, which reads the
    // stored purchases anew.
    std::vector<std::string> keys;
    {
        ZMutexLocker lock(m_purchasesLock);
        for (const auto& entry : m_purchases)
            keys.push_back(entry.first);
    }
    bool changed = false;
    for (const std::string& key : keys) {
        std::optional<StoredPurchase> purchase;
        {
            ZMutexLocker lock(m_purchasesLock);
            const auto it = m_purchases.find(key);
            if (it != m_purchases.end())
                purchase = it->second;
        }
        if (!purchase.has_value() || !processPurchase(*purchase))
            continue;
        changed = true;
        ZMutexLocker lock(m_purchasesLock);
        const auto it = m_purchases.find(key);
        if (it != m_purchases.end() && it->second.name == purchase->name)
            it->second = *purchase;
    }
    if (changed)
        writePurchases();
    return changed;
}

bool InAppManager::processPurchase(StoredPurchase& purchase)
{
    const auto step = m_statusHandlers.find(static_cast<std::int32_t>(purchase.status));
    return step != m_statusHandlers.end() && (this->*(step->second))(purchase);
}

bool InAppManager::deliverPurchase(StoredPurchase& purchase)
{
    InAppHandler* handler = findHandler(purchase.name);
    if (handler == nullptr && purchase.name.starts_with(InAppHandlerBonusPack::kFortumo))
        handler = findHandler(InAppHandlerBonusPack::kFortumo);
    if (handler == nullptr)
        return false;
    const std::string key = purchaseKey(purchase.name, purchase.receipt);
    if (!purchase.storeConfirmed) {
        // A file can say anything (a cloud copy, an old or edited save): only a payment the
        // store holds is granted. The entry stays as it is, should the store deliver it later.
        Device* device = Device::instance();
        if (device == nullptr || !device->holdsPurchase(purchase.name, purchase.receipt)) {
            if (m_unheldLogged.insert(key).second)
                ofLog(OF_WARNING,
                      "InAppManager: the store holds no payment for the unfinished purchase \"%s\" of \"%s\"; it "
                      "is not granted",
                      purchase.name.c_str(), m_purchasesPath.c_str());
            return false;
        }
        purchase.storeConfirmed = true;
    }
    // The mark lands in the same save as the goods: a run ended after that save and before
    // the file says Delivered does not grant them twice. A digest, as receipts span lines.
    const std::string mark = md5Hex(key);
    if (m_config.getString(kLastGrantedKey) != mark) {
        handler->handle(purchase.name, purchase.receipt);
        m_config.setString(kLastGrantedKey, mark);
    }
    purchase.status = PurchaseStatus::Delivered;
    // Delivered reaches the file only once the granted goods are down.
    purchase.goodsSaved = saveGoods();
    {
        ZMutexLocker lock(m_purchasesLock);
        const auto it = m_purchases.find(key);
        if (it != m_purchases.end() && it->second.name == purchase.name)
            it->second = purchase;
    }
    writePurchases();
    if (Device* device = Device::instance())
        device->onPurchaseProcessed(purchase.name, purchase.receipt);
    dispatchJson(kEventInappGiven, purchase.name, nullptr, "");
    return true;
}

bool InAppManager::requestConsume(StoredPurchase& purchase)
{
    // Finished at the store only once the goods and the purchase's own record are on disk:
    // until then the store keeps the payment and delivers it again at the next start.
    if (!purchase.goodsSaved || m_writeFailed)
        return false;
    InAppHandler* handler = findHandler(purchase.name);
    if (handler != nullptr && !handler->isConsumable()) {
        if (Device* device = Device::instance())
            device->finishPurchase(purchase.name, purchase.receipt);
        return false;
    }
    purchase.status = PurchaseStatus::Consuming;
    {
        // The store may answer from within the call; the answer must find it Consuming.
        ZMutexLocker lock(m_purchasesLock);
        const auto it = m_purchases.find(purchaseKey(purchase.name, purchase.receipt));
        if (it != m_purchases.end() && it->second.name == purchase.name)
            it->second.status = PurchaseStatus::Consuming;
    }
    if (Device* device = Device::instance()) {
        device->reportPurchaseResult(purchase.name, purchase.receipt,
                                     [](const std::string& id, const std::string& receipt, bool success,
                                        const std::string& error) {
                                         if (InAppManager* manager = InAppManager::instance())
                                             manager->onConsumeResult(id, receipt, success, error);
                                     });
    }
    // A confirmation from within the call already made it Consumed: keep that.
    ZMutexLocker lock(m_purchasesLock);
    const auto it = m_purchases.find(purchaseKey(purchase.name, purchase.receipt));
    if (it != m_purchases.end())
        purchase.status = it->second.status;
    return false;
}

void InAppManager::forgetGrant(const std::string& key)
{
    // A purchase stored anew under the key of the last grant (no receipt) is not granted yet:
    // the mark goes, saved before the file names the purchase.
    if (m_config.getString(kLastGrantedKey) != md5Hex(key))
        return;
    m_config.remove(kLastGrantedKey);
    (void)saveGoods();
}

bool InAppManager::saveGoods()
{
    const bool saved = m_config.saveAndWait();
    if (!saved && !m_goodsSaveFailed)
        ofLog(OF_ERROR, "InAppManager: the granted goods could not be saved; the purchase stays unfinished on disk "
                        "and the save is tried again");
    m_goodsSaveFailed = !saved;
    m_goodsRetryWaitMs = saved ? 0.0 : kWriteRetryMs;
    return saved;
}

bool InAppManager::saveWaitingGoods()
{
    bool waiting = false;
    {
        ZMutexLocker lock(m_purchasesLock);
        for (const auto& entry : m_purchases)
            waiting = waiting || !entry.second.goodsSaved;
    }
    if (!waiting || m_goodsRetryWaitMs > 0.0 || !saveGoods())
        return false;
    ZMutexLocker lock(m_purchasesLock);
    for (auto& entry : m_purchases)
        entry.second.goodsSaved = true;
    return true;
}

bool InAppManager::writePurchases()
{
    std::string text;
    bool mended = false;
    {
        ZMutexLocker lock(m_purchasesLock);
        text = printPurchases(m_purchases, &mended);
    }
    if (mended && !m_mendLogged) {
        m_mendLogged = true;
        ofLog(OF_ERROR, "Purchases file %s is written with U+FFFD for bytes of its records that are not UTF-8 text.",
              m_purchasesPath.c_str());
    }
    Device* device = Device::instance();
    // A file that did not load is kept aside first: it may hold purchases not yet granted.
    const bool written = device != nullptr && !m_purchasesPath.empty() && m_brokenFile.keepAside("Purchases file") &&
                         device->writeFile(m_purchasesPath, text);
    if (!written) {
        if (!m_writeFailed)
            ofLog(OF_ERROR, "InAppManager: cannot write \"%s\"; it is tried again", m_purchasesPath.c_str());
        m_writeRetryWaitMs = kWriteRetryMs;
    }
    m_writeFailed = !written;
    return written;
}

void InAppManager::readPurchases()
{
    if (m_writeFailed) {
        // The file is behind what is kept here: reading it would drop purchases.
        m_dirty = true;
        return;
    }
    std::string text;
    {
        ZMutexLocker lock(m_purchasesLock);
        // What the store vouched for in this run stays vouched for.
        std::map<std::string, std::string> confirmed;
        for (const auto& [key, purchase] : m_purchases)
            if (purchase.storeConfirmed)
                confirmed.emplace(key, purchase.name);
        m_purchases.clear();
        if (m_purchasesPath.empty() || m_brokenFile.read(m_purchasesPath, text) != BrokenFile::Read::Read)
            return;
        bool mended = false;
        if (!parsePurchases(text, m_purchasesPath, m_purchases, &mended) &&
            text.find_first_not_of(" \t\r\n") != std::string::npos) {
            m_brokenFile.noteCopy(m_purchasesPath, text);
            m_purchases.clear();
            const std::size_t kept = salvagePurchases(text, m_purchasesPath, m_purchases);
            ofLog(OF_ERROR, "Purchases: %zu whole purchases read from the damaged \"%s\"", kept,
                  m_purchasesPath.c_str());
        } else if (mended) {
            // Every record was read, with U+FFFD for the bytes that were not UTF-8; the file as
            // it was is kept aside before it is written over.
            m_brokenFile.noteCopy(m_purchasesPath, text);
        }
        for (auto& [key, purchase] : m_purchases) {
            const auto it = confirmed.find(key);
            purchase.storeConfirmed = it != confirmed.end() && it->second == purchase.name;
        }
    }
    m_dirty = true;
}

void InAppManager::restorePurchases()
{
    if (Device* device = Device::instance())
        device->restorePurchases(m_restoredPurchases, &m_restoreLock, [](bool success) {
            if (InAppManager* manager = InAppManager::instance())
                manager->onRestoreResult(success);
        });
}

void InAppManager::onRestoreResult(bool success)
{
    if (!success)
        return;
    bool added = false;
    std::vector<std::string> forgotten;
    {
        ZMutexLocker restoreLock(m_restoreLock);
        for (const Device::InAppPurchase& restored : m_restoredPurchases) {
            ZMutexLocker lock(m_purchasesLock);
            const std::string key = purchaseKey(restored.id, restored.receipt);
            if (const auto it = m_purchases.find(key); it != m_purchases.end()) {
                // The store holds it: an unfinished one waiting for that may go on.
                if (it->second.name == restored.id && !it->second.storeConfirmed) {
                    it->second.storeConfirmed = true;
                    m_dirty = true;
                }
                continue;
            }
            StoredPurchase purchase{restored.id, restored.receipt, PurchaseStatus::Bought};
            purchase.storeConfirmed = true;
            m_purchases.emplace(key, purchase);
            if (restored.receipt.empty())
                forgotten.push_back(key);
            added = true;
        }
        m_restoredPurchases.clear();
    }
    for (const std::string& key : forgotten)
        forgetGrant(key);
    if (added) {
        writePurchases();
        m_dirty = true;
    }
}

StoredPurchases InAppManager::storedPurchases()
{
    ZMutexLocker lock(m_purchasesLock);
    return m_purchases;
}

std::vector<std::string> InAppManager::pendingRequests()
{
    ZMutexLocker lock(m_pendingLock);
    return m_pending;
}
