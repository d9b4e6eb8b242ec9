#pragma once

#include "core/events/EventListener.h"

#include <cstdint>
#include <string>
#include <vector>

// The partner app's offers ("DigitalStar"): the active offer list the partner layer of the
// host sends, and the gifts it pays at most once per interval (a little mana, a random hint,
// a full pentagram, and a mana bonus on the purchase "mana3000"), each shown in a gift box.
// Only events whose sender is the partner layer count; this host has no partner app, so
// nothing sends them outside tests.
class DigitalStartHandler : public EventListener {
public:
    struct Offer {
        int id = 0;
        int activationTime = 0; // seconds
        bool off = false;
        std::string idText;
    };

    static constexpr int kDailyMana = 68920;
    static constexpr int kDailyHint = 38997;
    static constexpr int kGlowRecharge = 37652;
    static constexpr int kInAppMana = 22647;
    static constexpr int kCard = 90009;
    static constexpr char kCheckInstallEvent[] = "CHECK_INSTALL_DIGITALS_STAR_OFFER";
    static constexpr char kUpdateOffersEvent[] = "UPDATE_DIGITALS_STAR_OFFER";
    static constexpr char kShowOfferEvent[] = "SHOW_OFFER";
    static constexpr char kBonusProduct[] = "mana3000";

    // Made on first use; lives to the end of the program.
    static DigitalStartHandler& instance();
    // The sender the host's partner layer gives its events; any other sender is ignored.
    static void* partnerLayer();

    DigitalStartHandler();
    ~DigitalStartHandler() override = default;

    bool processEvent(Event* event) override;

    // Replaces the offer list from the partner's JSON text (a list of offer objects), sorted
    // by id, highest first, then gives what is due.
    void receiveOffers(const std::string& jsonText);
    void checkOffers();
    // Posts "SHOW_OFFER" with the id; the card first reports its download.
    void showOffer(int offerId);
    void resetLastTake(int offerId);

    // The configuration key of an offer's last take: the id followed by "_LTTA".
    static std::string lastTakeKey(const std::string& idText);

    const std::vector<Offer>& getOffers() const { return m_offers; }
    bool isInstalled() const { return m_installed; }
    bool isEnabled() const { return m_enabled; }
    bool isInAppBonusArmed() const { return m_inAppArmed; }
    std::int64_t getUpdateTime() const { return m_updateTime; }
    std::int64_t getInterval() const { return m_interval; }
    // Back to the state of a fresh start (tests).
    void reset();

private:
    void giveGift(const Offer& offer, std::int64_t now);
    void onPurchase(Event* event);

    std::int64_t m_interval = 86400;
    std::vector<Offer> m_offers;
    bool m_installed = false;
    std::int64_t m_updateTime = 0;
    bool m_inAppArmed = false;
    bool m_enabled = false;
};
