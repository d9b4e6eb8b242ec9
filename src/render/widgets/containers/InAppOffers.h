#pragma once

#include <string>

// What the shop panels ask of the in-app manager of the shop: the starter-kit period, the
// base mana product and the offer records with their bonus packs. The shop installs an
// implementation; the defaults describe a game without in-app data (no starter kit, no
// offer records).
class InAppOffers {
public:
    // The part of an offer record the panels read.
    struct OfferInfo {
        std::string productId;
        std::string bonusPack = {}; // the name of the offer's bonus pack; "" for none
    };

    virtual ~InAppOffers() = default;

    // InAppManager::isStarterKitActive.
    virtual bool isStarterKitActive() { return false; }
    // InAppManager::getBaseManaProductId.
    virtual std::string getBaseManaProductId() { return "mana200"; }
    // InAppManager::getInAppInfoByName: the record of the product the offer name maps to.
    virtual const OfferInfo* getInAppInfoByName(const std::string& name) { return nullptr; }
    // InAppManager::findInAppInfo: the record of the product id; null for "" or unknown.
    virtual const OfferInfo* findInAppInfo(const std::string& productId) { return nullptr; }
    // InAppManager::getInAppBonus: whether the offer's bonus names a bonus pack.
    virtual bool hasInAppBonusPack(const OfferInfo& offer) { return false; }
    // InAppWidget::cleanPrice: the store's price text prepared for display; unchanged while
    // the shop is absent.
    virtual std::string cleanPrice(const std::string& price) { return price; }
};

// The installed offers (not owned); the defaults while none is installed.
InAppOffers& inAppOffers();
// Null goes back to the defaults.
void setInAppOffers(InAppOffers* offers);
