#pragma once

#include <cstdint>
#include <map>
#include <string>

// Where a purchase reported by the store stands.
enum class PurchaseStatus : std::int32_t {
    None = 0,      // read from a file with a status outside 1..4; never processed
    Bought = 1,    // reported by the store, goods not yet granted
    Delivered = 2, // goods granted
    Consuming = 3, // the store was asked to finish it; written as Delivered
    Consumed = 4,  // the store confirmed
};

// One purchase of "purchases.xml".
struct StoredPurchase {
    std::string name; // the store product id
    std::string receipt;
    PurchaseStatus status = PurchaseStatus::None;
    // False between a grant and the save of the granted goods: until then the file keeps
    // the purchase as Bought, so that goods lost with a crash are granted again.
    bool goodsSaved = true;
    // True once the store vouched for the purchase in this run (delivered or restored it, or
    // holds its payment on record). An unfinished purchase read from the file is granted only
    // then.
    bool storeConfirmed = false;
};

// Stored purchases by purchase key, in byte order of the key.
using StoredPurchases = std::map<std::string, StoredPurchase>;

// The receipt when there is one, else "_" followed by the product id.
std::string purchaseKey(const std::string& productId, const std::string& receipt);

// The text of "purchases.xml": root "Purchases", a "Purchase" per entry with "name",
// "receipt" and "status", one tab per level; a byte that is not UTF-8 is printed as U+FFFD
// (`mended` tells).
std::string printPurchases(const StoredPurchases& purchases, bool* mended = nullptr);

// Adds every readable "Purchase" of the text to `purchases` (an entry whose key is there
// already is ignored). False, logged with `origin`, when the text is no XML document. A byte
// that is not UTF-8 (raw or through a character reference) is read as U+FFFD, logged, and
// `mended` tells.
bool parsePurchases(const std::string& text, const std::string& origin, StoredPurchases& purchases,
                    bool* mended = nullptr);
