#pragma once

#include "bonus/BonusHandler.h"

#include <string>

class InstallOffers;
struct InstallOffer;

// Rewards installing another game of the maker ("bonus_install"): the shop row shows one
// install offer at a time, a tap opens its store link, and a later check credits every offer
// opened from the shop and installed since. Keeps the offer source locked while it lives.
class BonusHandlerInstalledGame : public BonusHandler {
public:
    BonusHandlerInstalledGame();
    ~BonusHandlerInstalledGame() override;
    BonusHandlerInstalledGame(const BonusHandlerInstalledGame&) = delete;
    BonusHandlerInstalledGame& operator=(const BonusHandlerInstalledGame&) = delete;

    // Chooses the next offer neither credited nor installed; none when the platform cannot
    // tell installed games apart or every offer is.
    static void pickCurrentOffer();
    static const InstallOffer* currentOffer();
    // The source freed its offers: the current one is gone with them.
    static void offersReloaded();

    // The flags of an offer: opened from the shop, and found installed and credited.
    static std::string needInstallKey(const InstallOffer& offer);
    static std::string installedKey(const InstallOffer& offer);

    void init(const Json& description) override;
    bool isAvailable() override;
    BonusPack* getBonus(bool textRequired) override;
    std::string getButtonText() override { return "SHOP_BONUS_BTN_INSTALLOFFERS"; }
    std::string getDescription() override;
    std::string getIcon() override { return "VIEWOFFERS"; }
    std::string getMessage() override { return "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS"; }
    std::string getIconBox() override;
    void open(const std::string& bonusId) override;
    void check(const std::string& bonusId, BonusCheckCallback callback) override;

private:
    // The source locked by this handler; not owned.
    InstallOffers* m_locked = nullptr;
};
