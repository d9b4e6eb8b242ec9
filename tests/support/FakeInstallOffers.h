#pragma once

#include "bonus/BonusHandlerInstalledGame.h"
#include "bonus/InstallOffers.h"

#include <string>
#include <vector>

namespace testsupport {

// Install offers a test lists, installed as the source while it lives: a cursor over them,
// the ready pictures, and what was opened, reported and locked.
class FakeInstallOffers : public InstallOffers {
public:
    FakeInstallOffers() { InstallOffers::setInstance(this); }
    ~FakeInstallOffers() override { InstallOffers::setInstance(nullptr); }
    FakeInstallOffers(const FakeInstallOffers&) = delete;
    FakeInstallOffers& operator=(const FakeInstallOffers&) = delete;

    int getCount() override { return static_cast<int>(offers.size()); }
    const InstallOffer* getOffer(int position) override
    {
        return position >= 0 && position < getCount() ? &offers[static_cast<std::size_t>(position)] : nullptr;
    }
    const InstallOffer* nextOffer() override
    {
        const InstallOffer* offer = getOffer(cursor);
        cursor = offers.empty() ? 0 : (cursor + 1) % getCount();
        return offer;
    }
    bool isOfferReady(const InstallOffer& offer) override { return allReady && !offer.shopIcon.empty(); }
    void openOffer(const InstallOffer& offer) override { opened.push_back(offer.gameName); }
    void reportInstalled(const InstallOffer& offer) override { reported.push_back(offer.gameName); }
    void lock() override { ++locks; }
    void unlock() override { --locks; }
    // As a reload does: new offers, the cursor at the front, the bonus told.
    void reload(std::vector<InstallOffer> fresh)
    {
        offers = std::move(fresh);
        cursor = 0;
        BonusHandlerInstalledGame::offersReloaded();
    }

    std::vector<InstallOffer> offers;
    int cursor = 0;
    bool allReady = true;
    std::vector<std::string> opened, reported;
    int locks = 0;
};

} // namespace testsupport
