#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the in-app manager asks of the sale machinery (the automatic offers and the automatic
// actions). The defaults are the answers while no sale runs; the sale machinery installs
// itself through InAppManager::setSales.
class InAppSales {
public:
    virtual ~InAppSales() = default;

    // AutoOffers::getOfferKind: -1 when no sale runs for the offer key, 2 for a doubled sale.
    virtual int getOfferKind(const std::string& offerKey) { return -1; }
    // AutoOffers::getSaleProductId: the offer key a doubled sale of the offer key sells under
    // ("inapp3_x2"); the offer key itself while none is doubled.
    virtual std::string getSaleProductId(const std::string& offerKey) const { return offerKey; }
    // AutoOffers::getOfferTime: the end (seconds since 1970) of the automatic offer that shows
    // the offer key's row; 0 when no automatic offer shows it.
    virtual std::int64_t getOfferTime(const std::string& offerKey) const { return 0; }
    // AutoOffers::interceptPurchase: true when a sale takes the purchase request over.
    virtual bool interceptPurchase(const std::string& offerKey) { return false; }
    // AutoAction::findAction: the start time (seconds since 1970) of the recorded automatic
    // action of the product; none when there is none.
    virtual std::optional<std::int64_t> findActionStart(const std::string& productId) { return std::nullopt; }
    // AutoAction::onPurchaseResult: a purchase request of the product got its answer.
    virtual void onPurchaseResult(const std::string& productId) { }
};
