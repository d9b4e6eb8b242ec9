#pragma once

#include "render/widgets/containers/InAppOffers.h"

#include <map>
#include <set>
#include <string>

namespace testsupport {

// Stands in for the shop's in-app manager: offer records by product id, offer names
// mapped to products, the products whose offer carries a bonus pack, and the starter-kit
// period. Installs itself for its lifetime.
class FakeInAppOffers : public InAppOffers {
public:
    FakeInAppOffers() { setInAppOffers(this); }
    ~FakeInAppOffers() override { setInAppOffers(nullptr); }
    FakeInAppOffers(const FakeInAppOffers&) = delete;
    FakeInAppOffers& operator=(const FakeInAppOffers&) = delete;

    void addOffer(const std::string& productId, bool bonusPack)
    {
        offers[productId] = OfferInfo{productId};
        if (bonusPack)
            withBonus.insert(productId);
    }
    // An offer whose bonus is the named pack.
    void addOfferWithPack(const std::string& productId, const std::string& bonusPack)
    {
        offers[productId] = OfferInfo{productId, bonusPack};
        withBonus.insert(productId);
    }

    bool starterKitActive = false;
    std::string baseManaProduct = "mana200";
    std::map<std::string, OfferInfo> offers;
    std::map<std::string, std::string> namesToProducts;
    std::set<std::string> withBonus;

    bool isStarterKitActive() override { return starterKitActive; }
    std::string getBaseManaProductId() override { return baseManaProduct; }
    const OfferInfo* getInAppInfoByName(const std::string& name) override
    {
        const auto product = namesToProducts.find(name);
        return product != namesToProducts.end() ? findInAppInfo(product->second) : findInAppInfo(name);
    }
    const OfferInfo* findInAppInfo(const std::string& productId) override
    {
        const auto it = offers.find(productId);
        return it != offers.end() ? &it->second : nullptr;
    }
    bool hasInAppBonusPack(const OfferInfo& offer) override { return withBonus.contains(offer.productId); }
};

} // namespace testsupport
