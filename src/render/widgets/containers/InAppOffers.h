#pragma once

#include <string>

// What the widgets ask of the shop's in-app manager (shop/InAppManager): the starter-kit
// period, the base mana product and the offer records with their bonus packs. The
// application installs the manager; the defaults describe a game without in-app data (no
// starter kit, no offer records).
class InAppOffers {
public:
    // One offer record: an offer key of the configuration with its store product.
    struct OfferInfo {
        std::string productId;      // the offer's "id"
        std::string bonusPack = {}; // the offer's "what": the bonus pack a purchase grants
        std::string key = {};       // the configuration key, for instance "inapp3"
    };

    virtual ~InAppOffers() = default;

    // InAppManager::isStarterKitActive.
    virtual bool isStarterKitActive() { return false; }
    // InAppManager::getBaseManaProductId.
    virtual std::string getBaseManaProductId() { return "mana200"; }
    // InAppManager::getInAppInfoByName: the record of the product id's offer key (or of its
    // running sale variant); null for none.
    virtual const OfferInfo* getInAppInfoByName(const std::string& productId) { return nullptr; }
    // InAppManager::findInAppInfo: the record of the offer key, or of its running "_x2" sale
    // variant; null for "" or unknown.
    virtual const OfferInfo* findInAppInfo(const std::string& offerKey) { return nullptr; }
    // InAppManager::getInAppBonus: whether the offer's extra bonus names a bonus pack.
    virtual bool hasInAppBonusPack(const OfferInfo& offer) { return false; }
    // InAppWidget::cleanPrice: the store's price text prepared for display; unchanged while
    // the shop is absent.
    virtual std::string cleanPrice(const std::string& price) { return price; }
};

// The installed offers (not owned); the defaults while none is installed.
InAppOffers& inAppOffers();
// Null goes back to the defaults.
void setInAppOffers(InAppOffers* offers);
