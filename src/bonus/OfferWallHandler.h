#pragma once

#include "bonus/BonusHandler.h"

#include <string>

// A free bonus bound to one offer-wall network: available while the network's wall is,
// opened by showing the wall, and checked by collecting what the network reports as earned,
// paid as free mana.
class OfferWallHandler : public BonusHandler {
public:
    // How a reported amount is taken.
    enum class Credit { AnyNonZero, Positive, PositiveMultiplied };

    struct Member {
        const char* network;
        const char* header;
        const char* description;
        const char* icon;
        const char* message;
        bool registersNetwork;
        Credit credit;
    };

    explicit OfferWallHandler(const Member& member) : m_member(member) { }

    void init(const Json& description) override;
    bool isAvailable() override;
    std::string getButtonText() override { return "SHOP_BONUS_BTN_VIEWOFFERS"; }
    std::string getDescription() override { return m_member.description; }
    std::string getIcon() override { return m_member.icon; }
    std::string getMessage() override { return m_member.message; }
    std::string getIconBox() override { return ""; }
    void open(const std::string& bonusId) override;
    void check(const std::string& bonusId, BonusCheckCallback callback) override;

    const Member& member() const { return m_member; }

    // The mana pack of an offer: stat, header and the entry's text, one mana item of 0.
    static std::unique_ptr<BonusPack> makeOfferPack(const std::string& stat, const std::string& header,
                                                    const Json& description);
    // Marks the entry for checking and has the hub take it as a pending check.
    static void markForCheck(const std::string& bonusId);

private:
    Member m_member;
};

class TapResearchHandler final : public OfferWallHandler {
public:
    TapResearchHandler();
};

class AdGateMediaHandler final : public OfferWallHandler {
public:
    AdGateMediaHandler();
};

class FyberHandler final : public OfferWallHandler {
public:
    FyberHandler();
};

class SurvataHandler final : public OfferWallHandler {
public:
    SurvataHandler();
};

class IronsrcHandler final : public OfferWallHandler {
public:
    IronsrcHandler();
};

class AdGemHandler final : public OfferWallHandler {
public:
    AdGemHandler();
};

class OffertoroHandler final : public OfferWallHandler {
public:
    OffertoroHandler();
};

// The free rewarded video shown as a shop entry; what the video earns is the ad manager's.
class FakeVideoOfferHandler final : public BonusHandler {
public:
    void init(const Json& description) override;
    bool isAvailable() override;
    std::string getButtonText() override { return "SHOP_BONUS_BTN_VIEWOFFERS"; }
    std::string getDescription() override { return "Video"; }
    std::string getIcon() override { return "WATCHVIDEO"; }
    std::string getMessage() override { return "SHOP_BONUS_MESSAGEBOX_VIEWOFFERS"; }
    std::string getIconBox() override { return ""; }
    void open(const std::string& bonusId) override;
};
