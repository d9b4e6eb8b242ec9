/*
 * Builds the in-app catalogue from the configuration and answers questions about it. Each offer
 * key yields a handler, stored by product id, and, when the device can take payments, an entry in
 * both the store product list and the offer list. The store's answer either schedules another
 * request or settles the base mana product. Lookups then combine the offer records with running
 * sales and automatic actions to choose a sale variant, an extra bonus or the best offer. init()
 * must run before handlers or offers can be found, and requestProducts() rebuilds both lists.
 */
#include "shop/InAppManager.h"

#include "core/app/ZMutexLocker.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "core/time/Clock.h"
#include "core/time/SchedulerTime.h"
#include "goods/CommodityManager.h"
#include "shop/InAppHandlerBonusPack.h"
#include "shop/InAppWidget.h"
#include "shop/OfferConfig.h"

namespace {

InAppManager* g_live = nullptr;

constexpr char kStarterKitId[] = "inappStarterKit";

// Unsigned seconds of a configuration key, 64 bits wide.
std::int64_t seconds(const Config& config, const char* key)
{
    return static_cast<std::int64_t>(config.getULong(key));
}

} // namespace

// Both sales pointers start at the built-in m_noSales object, and the setters replace null with
// it, so the code calls through them without a null check.
InAppManager::InAppManager(Config& config, SchedulerTime* scheduler)
    : m_statusHandlers{{static_cast<std::int32_t>(PurchaseStatus::Bought), &InAppManager::deliverPurchase},
                       {static_cast<std::int32_t>(PurchaseStatus::Delivered), &InAppManager::requestConsume}},
      m_config(config),
      m_scheduler(scheduler),
      m_sales(&m_noSales),
      m_actions(&m_noSales)
{
    g_live = this;
}

InAppManager::~InAppManager()
{
    // The scheduler holds a plain pointer to this object, so it has to be removed before the
    // object is gone.
    if (m_scheduler != nullptr)
        m_scheduler->remove(this);
    if (Device* device = Device::instance()) {
        device->setPurchaseResultCallback(nullptr);
        device->setConsumeResultCallback(nullptr);
    }
    // A newer manager may have taken over the slot since; destroying an older one must not clear
    // it.
    if (g_live == this)
        g_live = nullptr;
    deleteHandlers();
}

InAppManager* InAppManager::instance()
{
    return g_live;
}

void InAppManager::init()
{
    // Handlers come first, so that they are in place for the stored purchases read next.
    registerHandlers();
    readPurchases();
    if (Device* device = Device::instance()) {
        // The callbacks capture nothing and look the manager up when they run, so an answer that
        // arrives after its destruction finds null instead of a dangling pointer.
        device->setPurchaseResultCallback(
            [](const std::string& id, const std::string& receipt, bool success, const std::string& error) {
                if (InAppManager* manager = InAppManager::instance())
                    manager->onPurchaseResult(id, receipt, success, error);
            });
        device->setConsumeResultCallback(
            [](const std::string& id, const std::string& receipt, bool success, const std::string& error) {
                InAppManager* manager = InAppManager::instance();
                if (manager != nullptr)
                    manager->onConsumeResult(id, receipt, success, error);
                // Tells the device whether a manager was there to take the result.
                return manager != nullptr;
            });
    }
    requestProducts();
}

std::vector<std::string> InAppManager::collectOfferKeys() const
{
    std::vector<std::string> keys;
    m_config.collectKeys(keys, "inapp", true);
    return keys;
}

void InAppManager::registerHandlers()
{
    // Clearing first drops handlers whose offers have left the configuration. It also invalidates
    // every pointer that findHandler() gave out earlier. If two keys share an id, the later one
    // replaces the earlier handler.
    deleteHandlers();
    for (const std::string& key : collectOfferKeys()) {
        const Json offer = offerJson(m_config, key);
        // A value without "id" lands under the empty id, where no purchase looks.
        m_handlers[offerText(offer, "id")] = std::make_unique<InAppHandlerBonusPack>(key);
    }
}

void InAppManager::requestProducts()
{
    // Before the request: a store may answer from within it.
    m_baseManaProductId = "mana200";
    const std::vector<std::string> keys = collectOfferKeys();
    {
        ZMutexLocker lock(m_productLock);
        m_storeProducts.clear();
        // Pointers returned by findInAppInfo() and getInAppInfoByName() point into this list, so
        // they must not be kept across a product request.
        m_offers.clear();
    }
    Device* device = Device::instance();
    if (device != nullptr && device->canMakePayments()) {
        {
            // This inner scope releases the lock before the request below, which is handed the
            // same mutex.
            ZMutexLocker lock(m_productLock);
            for (const std::string& key : keys) {
                const Json offer = offerJson(m_config, key);
                if (offer.isEmpty() || !offer.root().isObject())
                    continue;
                std::string id = offerText(offer, "id");
                if (id.empty())
                    continue;
                m_storeProducts.push_back(Device::InAppItem{id});
                m_offers.push_back(InAppInfo{id, offerText(offer, "what"), key});
            }
        }
        device->requestProducts(m_storeProducts, &m_productLock, [] {
            if (InAppManager* manager = InAppManager::instance())
                manager->onProductsReceived();
        });
    }
}

void InAppManager::onProductsReceived()
{
    // A busy list counts as not ready too, since getRequestState() then answers 2, and leads to
    // the same retry.
    if (getRequestState() != 0) {
        m_retryKind = 1;
        if (m_scheduler != nullptr)
            m_scheduler->add(this, 0, kRetrySeconds);
        return;
    }
    // The "mana200" default only serves until the answer arrives; if no item passes the filter
    // below, the id stays empty.
    m_baseManaProductId.clear();
    for (const Device::InAppItem& item : m_storeProducts) {
        // Skips items without a price and ids containing "mana_": "mana200" can qualify,
        // "mana_200" cannot.
        if (item.price.empty() || item.id.find("mana") == std::string::npos ||
            item.id.find("mana_") != std::string::npos)
            continue;
        if (m_baseManaProductId.empty() ||
            (item.id.size() <= m_baseManaProductId.size() && item.id < m_baseManaProductId))
            m_baseManaProductId = item.id;
    }
}

void InAppManager::onTimer(const ZTime&)
{
    if (m_retryKind == 1)
        requestProducts();
}

int InAppManager::getRequestState()
{
    // Only probes the lock, so the caller never waits for a list in use. The lock is released at
    // once, and the answer is a snapshot.
    if (!m_productLock.tryLock())
        return 2;
    m_productLock.unlock();
    Device* device = Device::instance();
    return device != nullptr ? device->getProductsState() : 1;
}

std::optional<Device::InAppItem> InAppManager::findInAppItem(const std::string& productId) const
{
    if (productId.empty())
        return std::nullopt;
    for (const Device::InAppItem& item : m_storeProducts) {
        // Returned by value, so the result stays valid after the product list is rebuilt.
        if (item.id == productId)
            return item;
    }
    return std::nullopt;
}

const InAppManager::InAppInfo* InAppManager::findInAppInfo(const std::string& offerKey)
{
    if (offerKey.empty())
        return nullptr;
    const std::string normalized = normalizeProductId(offerKey);
    // The whole list is searched for the sale variant before the plain key. With a kind 2 sale on
    // "inapp3" and the bonus switch on, "inapp3_x2" is tried first, and "inapp3" serves when no
    // such offer exists.
    for (const std::string& wanted : {normalized, offerKey}) {
        for (const InAppInfo& offer : m_offers) {
            if (offer.key == wanted)
                return &offer;
        }
    }
    return nullptr;
}

const InAppManager::InAppInfo* InAppManager::getInAppInfoByName(const std::string& productId)
{
    if (productId.empty())
        return nullptr;
    for (const InAppInfo& offer : m_offers) {
        // The key is looked up again to pick up a running sale, so the record returned may carry a
        // different product id from the one asked for.
        if (offer.productId == productId)
            return findInAppInfo(offer.key);
    }
    return nullptr;
}

std::string InAppManager::normalizeProductId(const std::string& offerKey) const
{
    if (m_config.getBool(cfg::kInappMulx2BonusesEnabled) && m_sales->getOfferKind(offerKey) == 2)
        return offerKey + "_x2";
    return offerKey;
}

// Expiry is not checked here: the pack comes back even when its end has passed, and a caller that
// cares must compare the end with the current time, as InAppHandlerBonusPack::handle() does.
std::pair<BonusPack*, std::int64_t> InAppManager::getInAppBonus(const InAppInfo& offer) const
{
    const Json value = offerJson(m_config, offer.key);
    CommodityManager* goods = CommodityManager::instance();
    const std::string bonus = offerText(value, "bonus");
    BonusPack* pack = goods != nullptr && !bonus.empty() ? goods->getBonusPack(bonus) : nullptr;
    std::int64_t end = 0;
    // The starter kit's end is counted from the first run: a first run at 1000000 with a timeout
    // of 86400 ends at 1086400.
    if (offer.productId == kStarterKitId)
        end = seconds(m_config, cfg::kSocialNetStarterKitTimeout) + seconds(m_config, cfg::kNotifyFirstRunTime);
    else
        end = value.get("bonusEndTime").asInt();
    // An automatic action only fills in when the offer has no pack of its own and the store list
    // has the product. For "mana200" it takes the pack "mana200_auto"; a start of 5000 and a
    // timeout of 3600 replace the end with 8600.
    if (pack == nullptr && findInAppItem(offer.productId).has_value()) {
        if (std::optional<std::int64_t> start = m_actions->findActionStart(offer.productId)) {
            pack = goods != nullptr ? goods->getBonusPack(autoBonusPackName(offer.productId)) : nullptr;
            end = *start + seconds(m_config, cfg::kAutoActionTimeout);
        }
    }
    return {pack, end};
}

bool InAppManager::isStarterKitActive()
{
    if (m_config.getBool(cfg::kDisableStarterKitInapp) || m_config.getBool(cfg::kSocialNetStarterKitBought))
        return false;
    if (m_sales->getOfferKind("inapp3") != -1)
        return false;
    // The same limit as in getInAppBonus(), with the last second included.
    return seconds(m_config, cfg::kSocialNetStarterKitTimeout) >=
           Clock::nowSeconds() - seconds(m_config, cfg::kNotifyFirstRunTime);
}

std::string InAppManager::cleanPrice(const std::string& price)
{
    return InAppWidget::cleanPrice(price);
}

std::string InAppManager::getBestOfferId(bool includeStarterKit)
{
    // Held for the whole search because best points into m_offers. findInAppItem() takes no lock
    // itself, so it can be called from here.
    ZMutexLocker lock(m_productLock);
    const InAppInfo* best = nullptr;
    for (const InAppInfo& offer : m_offers) {
        if (!findInAppItem(offer.productId).has_value())
            continue;
        if (offer.productId == kStarterKitId) {
            // An active starter kit wins at once, whatever was found before it; otherwise it is
            // left out of the comparison.
            if (includeStarterKit && isStarterKitActive())
                return offer.productId;
            continue;
        }
        if (getInAppBonus(offer).first == nullptr)
            continue;
        // The smallest number wins and a tie keeps the earlier offer: with 500 and then 200
        // extracted, the second is chosen.
        if (best == nullptr || extractNumber(offer.productId) < extractNumber(best->productId))
            best = &offer;
    }
    return best != nullptr ? best->productId : std::string();
}

InAppHandler* InAppManager::findHandler(const std::string& productId) const
{
    const auto it = m_handlers.find(productId);
    return it != m_handlers.end() ? it->second.get() : nullptr;
}

bool InAppManager::isConsumable(const std::string& productId) const
{
    InAppHandler* handler = findHandler(productId);
    // An id without a handler is not consumable, whereas a handler whose offer has left the
    // configuration answers true.
    return handler != nullptr && handler->isConsumable();
}
