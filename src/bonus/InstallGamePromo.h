#pragma once

#include "bonus/InstallOffers.h"
#include "promo/PromoOperator.h"

#include <vector>

// The "install_game_offer" placement: each promo becomes an install offer of the shop's
// installed-game bonus, handed out in turn by position. The offers are made anew, in a new
// order, by each applied answer; the bonus then forgets its current offer.
class InstallGamePromo : public PromoOperator, public InstallOffers {
public:
    static constexpr char kPlacement[] = "install_game_offer";

    // Registers with the manager, reads the offers and becomes the bonus's source.
    explicit InstallGamePromo(PromoManager& manager);
    ~InstallGamePromo() override;

    // The operator of the running game; null while there is none.
    static InstallGamePromo* instance();

    void reload() override;

    int getCount() override { return static_cast<int>(m_offers.size()); }
    // Null outside the list.
    const InstallOffer* getOffer(int position) override;
    const InstallOffer* nextOffer() override;
    bool isOfferReady(const InstallOffer& offer) override;
    void openOffer(const InstallOffer& offer) override;
    void reportInstalled(const InstallOffer& offer) override;
    void lock() override;
    void unlock() override;

    // The offer read from one promo of the answer.
    static InstallOffer readOffer(const PromoEntry& entry, const PromoManager& manager);

protected:
    bool isReady(const PromoEntry& entry) override;

private:
    void sendStat(const char* name, const InstallOffer& offer) const;

    std::vector<InstallOffer> m_offers;
    int m_cursor = 0;
};
