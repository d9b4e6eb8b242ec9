#pragma once

#include "shop/InAppHandler.h"

#include <memory>
#include <string>

class BonusPack;

// Grants the bonus pack that an offer names ("what"), with the offer's extra bonus while it
// is valid, through the reward box. Reads the offer afresh at every call.
class InAppHandlerBonusPack : public InAppHandler {
public:
    static constexpr const char* kBaseStat = "in_app_handler_bonus_base";
    static constexpr const char* kBonusStat = "in_app_handler_bonus";
    // Product ids of this prefix carry their mana amount; one handler serves them all.
    static constexpr const char* kFortumo = "fortumo";

    explicit InAppHandlerBonusPack(std::string offerKey);
    ~InAppHandlerBonusPack() override;

    void handle(const std::string& productId, const std::string& receipt) override;
    // True unless the offer says "consumable": false (any value but JSON true is false).
    bool isConsumable() override;

    const std::string& offerKey() const { return m_offerKey; }
    // The mana amount of a "fortumo" product id: the digits from its ninth character on; 0
    // when there are none (also for exactly "fortumo").
    static int fortumoAmount(const std::string& productId);

private:
    std::string m_offerKey;
    // The pack made for the last "fortumo" purchase; the reward box may still show it.
    std::unique_ptr<BonusPack> m_fortumoPack;
};
