#pragma once

#include "core/device/Device.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace host {

// The local stand-in for a platform store. Its catalogue comes from a resources file, its
// ledger of transactions from a file of the documents folder. It answers product requests,
// takes payments, restores non-consumable purchases and routes every result back to the
// shop's callbacks exactly as a real store does, on the main thread: results are queued and
// delivered by processEvents(), which the frame loop calls. Each purchase gets a receipt of
// its own. A payment is taken only once it is on record, and kept (and delivered again at
// each start) until the game finishes it. Tests script what the store answers.
class SandboxStore {
public:
    // What the store does with the next payment for a product.
    enum class Outcome { Success, Failure, Cancel, Pending };

    struct Product {
        std::string storeId;
        std::string price;
        std::string title;
        bool consumable = true;
    };

    static constexpr const char* kProductsFile = "data/store_products.json";
    static constexpr const char* kCorrectionsFile = "data/store_corrections.json";
    // Not ".json": platform state stays out of the archives of the save files.
    static constexpr const char* kLedgerFile = "sandbox_store.dat";
    static constexpr const char* kDeclinedText = "The sandbox store declined the payment";
    // The failure of a payment whose record could not be written: nothing is charged.
    static constexpr const char* kUnrecordedText = "The sandbox store could not record the payment";

    // `device` provides the shop's fallback callbacks. `prefix` is put before a game product
    // id to form the store id; `corrections` maps such a full id to the id the store really
    // sells it under, in file order.
    SandboxStore(Device& device, std::vector<Product> catalogue, std::string prefix,
                 std::vector<std::pair<std::string, std::string>> corrections, std::string ledgerPath);

    // Reads the catalogue file text ({"products": [{"id", "price", "title", "consumable"}]});
    // a broken text logs one line naming `origin` and gives an empty catalogue.
    static std::vector<Product> parseCatalogue(const std::string& text, const std::string& origin);
    // Reads the corrections text ({"full id": "store id", ...}); broken text gives none.
    static std::vector<std::pair<std::string, std::string>> parseCorrections(const std::string& text,
                                                                             const std::string& origin);

    // ---- the Device store operations
    bool canMakePayments() const { return m_paymentsAllowed; }
    void requestProducts(std::vector<Device::InAppItem>& items, ZMutex* lock, Device::ProductsReadyCallback callback);
    int getProductsState() const;
    bool buyProduct(const std::string& productId, Device::PurchaseResultCallback callback);
    // Finishes the payment (finishPurchase), then confirms it to the callback.
    void reportPurchaseResult(const std::string& productId, const std::string& receipt,
                              Device::PurchaseResultCallback callback);
    // True when the ledger holds the payment of this receipt for the product: not yet
    // finished, or a non-consumable owned (also through a receipt naming the original).
    bool holdsPurchase(const std::string& productId, const std::string& receipt) const;
    // The game has its purchase record safe: a consumable leaves the ledger, a non-consumable
    // is marked finished. Unknown receipts change nothing.
    void finishPurchase(const std::string& productId, const std::string& receipt);
    void restorePurchases(std::vector<Device::InAppPurchase>& purchases, ZMutex* lock,
                          Device::RestoreCallback callback);

    // Delivers every queued store answer; main thread only. Returns how many ran.
    int processEvents();

    // ---- product ids
    std::string correctedProductId(const std::string& productId) const;
    std::string shortProductId(const std::string& storeId) const;

    // ---- scripting (tests, and the host's own switches)
    void scriptOutcome(const std::string& productId, Outcome outcome);
    void scriptProductRequestFailure(const std::string& error);
    void scriptRestoreFailure(const std::string& error);
    void setPaymentsAllowed(bool allowed) { m_paymentsAllowed = allowed; }
    // Completes (or declines) the oldest payment of the product that waits for approval; the
    // result arrives like a transaction nobody waits for. False when none waits.
    bool approvePending(const std::string& productId);
    bool declinePending(const std::string& productId);

private:
    enum class State { Purchased, Finished, Pending };
    struct Transaction {
        std::string id;
        std::string storeId;
        std::string receipt;
        State state = State::Purchased;
        bool consumable = true;
    };

    void queue(std::function<void()> task);
    void startListening();
    void finishProductRequest(std::vector<Device::InAppItem> items, std::map<std::string, Product> products);
    // True when a purchase callback, a restore list or the device's callback took it.
    bool deliverPurchaseSuccess(const std::string& productId, const std::string& receipt);
    void deliverPurchaseFailure(const std::string& productId, const std::string& error);
    // Takes the first waiting callback of the product; false when none waits.
    bool takeCallback(const std::string& productId, Device::PurchaseResultCallback& callback);
    void completeTransaction(const std::string& transactionId);
    Transaction* findTransaction(const std::string& transactionId);
    // The payment (not pending) of the product with exactly this receipt.
    const Transaction* findByReceipt(const std::string& productId, const std::string& receipt) const;
    void refuseUnrecorded(const std::string& productId, const std::string& storeId);
    std::string newReceipt(const Transaction& transaction, const std::string& originalId = "") const;
    Outcome nextOutcome(const std::string& productId);
    void loadLedger();
    // False (logged) when the ledger file could not be written whole.
    bool saveLedger();
    void sendStat(const char* name, const std::string& text) const;

    Device& m_device;
    std::map<std::string, Product> m_catalogue; // by store id
    std::vector<std::string> m_catalogueOrder;
    std::string m_prefix;
    std::vector<std::pair<std::string, std::string>> m_corrections;
    std::string m_ledgerPath;
    bool m_paymentsAllowed = true;

    // Product request.
    int m_productRequestState = 1;
    std::vector<Device::InAppItem>* m_requestItems = nullptr;
    ZMutex* m_requestLock = nullptr;
    Device::ProductsReadyCallback m_productsReadyCallback;
    std::map<std::string, Product> m_storeProducts; // by game product id
    bool m_listening = false;

    // Purchases and restore.
    std::mutex m_purchaseLock;
    std::multimap<std::string, Device::PurchaseResultCallback> m_purchaseCallbacks;
    std::vector<Device::InAppPurchase>* m_restoreList = nullptr;
    ZMutex* m_restoreLock = nullptr;
    Device::RestoreCallback m_restoreCallback;

    std::vector<Transaction> m_ledger;
    // Transactions whose delivery callback is running; a second completion waits for none.
    std::set<std::string> m_delivering;

    std::map<std::string, std::deque<Outcome>> m_script;
    std::optional<std::string> m_requestFailure;
    std::optional<std::string> m_restoreFailure;

    std::mutex m_queueLock;
    std::deque<std::function<void()>> m_queue;
};

} // namespace host
