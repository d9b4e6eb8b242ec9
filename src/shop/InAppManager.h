#pragma once

#include "core/app/IUpdatable.h"
#include "core/app/ZMutex.h"
#include "core/device/BrokenFile.h"
#include "core/device/Device.h"
#include "core/time/TimerListener.h"
#include "render/widgets/containers/InAppOffers.h"
#include "shop/InAppHandler.h"
#include "shop/InAppSales.h"
#include "shop/StoredPurchase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class BonusPack;
class Config;
class SchedulerTime;

// The one way the game buys goods with real money: the offers of the configuration (keys
// beginning with "inapp" whose value is a JSON object with "id" and "what"), the store's
// products, the handlers that grant them, and the road of a purchase from the buy request
// through the store's answer to the granted goods and "purchases.xml". Main thread only.
class InAppManager : public IUpdatable, public TimerListener, public InAppOffers {
public:
    using InAppInfo = InAppOffers::OfferInfo;

    static constexpr float kRetrySeconds = 10.0f;
    // The application command that buys an offer key's product.
    static constexpr const char* kBuyCommand = "buy_energy";
    // The configuration key of the digest of the last granted purchase key, saved with its goods.
    static constexpr const char* kLastGrantedKey = "last_granted_purchase";
    // A failed write of the purchases file, or of the granted goods, is tried again after this long.
    static constexpr double kWriteRetryMs = 1000.0;

    // `scheduler` runs the retry of the product request (not owned; may be null).
    InAppManager(Config& config, SchedulerTime* scheduler);
    ~InAppManager() override;
    InAppManager(const InAppManager&) = delete;
    InAppManager& operator=(const InAppManager&) = delete;

    // The live manager of the process (the callbacks of the store reach it through this);
    // null while none exists.
    static InAppManager* instance();

    void setPurchasesPath(const std::string& path) { m_purchasesPath = path; }
    const std::string& getPurchasesPath() const { return m_purchasesPath; }
    // The automatic offers (their sale kinds and purchase take-over). Not owned; null goes
    // back to "no sale runs".
    void setSales(InAppSales* sales) { m_sales = sales != nullptr ? sales : &m_noSales; }
    // The automatic actions (their bonus starts and the purchase results they hear). Not
    // owned; null goes back to "no action runs".
    void setAutoActions(InAppSales* actions) { m_actions = actions != nullptr ? actions : &m_noSales; }
    InAppSales& sales() const { return *m_sales; }

    // Handlers, stored purchases, the store's callbacks and the product request, from the
    // current configuration. Safe to call again.
    void init();
    void registerHandlers();
    void requestProducts();
    void onProductsReceived();
    void onTimer(const ZTime& elapsed) override;

    // ---- the catalogue
    // 2 while the list is busy, else the store's product state (0 received, 1 none, 2 running).
    int getRequestState();
    const std::vector<Device::InAppItem>& getInAppItems() const { return m_storeProducts; }
    const std::vector<InAppInfo>& getOffers() const { return m_offers; }
    std::optional<Device::InAppItem> findInAppItem(const std::string& productId) const;
    // The record of the offer key, or of its running "_x2" sale variant; null for none.
    const InAppInfo* findInAppInfo(const std::string& offerKey) override;
    // The record of the product id's offer key (or its running sale variant); null for none.
    const InAppInfo* getInAppInfoByName(const std::string& productId) override;
    std::string normalizeProductId(const std::string& offerKey) const;
    // The offer's extra bonus pack (null for none) and its end time (0 for no end).
    std::pair<BonusPack*, std::int64_t> getInAppBonus(const InAppInfo& offer) const;
    bool hasInAppBonusPack(const InAppInfo& offer) override { return getInAppBonus(offer).first != nullptr; }
    static std::string autoBonusPackName(const std::string& productId) { return productId + "_auto"; }
    std::string getBaseManaProductId() override { return m_baseManaProductId; }
    bool isStarterKitActive() override;
    std::string cleanPrice(const std::string& price) override;
    std::string getBestOfferId(bool includeStarterKit);
    bool isConsumable(const std::string& productId) const;
    // The sale actions stay off in this game; tests switch them on.
    bool allowsSaleActions() const { return s_saleActionsForTests; }
    static void allowSaleActionsForTests(bool on) { s_saleActionsForTests = on; }
    void deleteHandlers() { m_handlers.clear(); }
    InAppHandler* findHandler(const std::string& productId) const;

    // ---- the road of a purchase
    // True when the request went to the store or a sale took it over.
    bool buy(const std::string& productId);
    void onPurchaseResult(const std::string& productId, const std::string& receipt, bool success,
                          const std::string& error);
    void onPurchaseSucceeded(const std::string& productId, const std::string& receipt);
    void onConsumeResult(const std::string& productId, const std::string& receipt, bool success,
                         const std::string& error);
    void onConsumed(const std::string& productId, const std::string& receipt);
    void removePending(const std::string& productId);
    void postError(const std::string& productId, const std::string& error);
    // Runs the processing pass while something is left to do, and retries failed saves.
    void update(const ZTime& dt) override;
    bool processPurchases();
    // Reads "purchases.xml" again; unfinished purchases are processed on the next frame.
    void readPurchases();
    // Writes the whole file at once; false (logged, tried again by update) when it failed.
    bool writePurchases();
    void restorePurchases();
    void onRestoreResult(bool success);

    // For tests and tools.
    StoredPurchases storedPurchases();
    std::vector<std::string> pendingRequests();
    bool isDirty() const { return m_dirty; }

private:
    using Step = bool (InAppManager::*)(StoredPurchase&);

    std::vector<std::string> collectOfferKeys() const;
    bool processPurchase(StoredPurchase& purchase);
    bool deliverPurchase(StoredPurchase& purchase);
    bool requestConsume(StoredPurchase& purchase);
    // Saves the configuration, where the goods live, and waits for the save writer: true only
    // once they are on disk.
    bool saveGoods();
    bool saveWaitingGoods();
    void forgetGrant(const std::string& key);
    void showError(const std::string& error);

    bool m_dirty = false;
    std::string m_purchasesPath;
    // "purchases.xml" when it did not load, or loaded only with bytes mended: kept aside
    // before it is written over.
    BrokenFile m_brokenFile;
    // A print that needed mending was logged.
    bool m_mendLogged = false;
    ZMutex m_productLock;
    std::vector<Device::InAppItem> m_storeProducts;
    ZMutex m_restoreLock;
    std::vector<Device::InAppPurchase> m_restoredPurchases;
    std::vector<InAppInfo> m_offers;
    ZMutex m_pendingLock;
    std::vector<std::string> m_pending;
    ZMutex m_purchasesLock;
    StoredPurchases m_purchases;
    std::map<std::int32_t, Step> m_statusHandlers;
    std::map<std::string, std::unique_ptr<InAppHandler>> m_handlers;
    std::int32_t m_retryKind = 0;

    std::string m_baseManaProductId = "mana200";
    Config& m_config;
    SchedulerTime* m_scheduler;
    InAppSales m_noSales;
    InAppSales* m_sales = nullptr;
    InAppSales* m_actions = nullptr;
    bool m_writeFailed = false;
    double m_writeRetryWaitMs = 0.0;
    bool m_goodsSaveFailed = false;
    static inline bool s_saleActionsForTests = false;
    double m_goodsRetryWaitMs = 0.0;
    // Unfinished purchases the store holds no payment for, each logged once a run.
    std::set<std::string> m_unheldLogged;
};
