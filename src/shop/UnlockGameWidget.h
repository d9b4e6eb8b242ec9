#pragma once

#include "core/device/DialogDelegate.h"
#include "core/events/EventListener.h"

#include <cstdint>
#include <string>

class GameFlow;
class ICommodity;
class Json;

// Sells locked episodes for mana. Hears "quest_unlock" (a JSON object naming the game) and
// "promote_game" (the game's name), asks with a message box that shows the price, takes the
// mana and unlocks the game; short of mana it offers the mana shop and finishes the unlock
// when the shop reports back. What a game offers is its episode parameter "unlock_params", a
// JSON object read anew at every request. One object for the whole run, made by the game flow.
class UnlockGameWidget : public EventListener, public DialogDelegate {
public:
    static constexpr unsigned kNoticeTag = 0;
    static constexpr unsigned kBuyTag = 1;
    static constexpr unsigned kBankTag = 2;
    static constexpr unsigned kNoManaTag = 3;
    static constexpr unsigned kPromoTag = 4;
    // The price when no configuration key names one, or when the key's value is 0.
    static constexpr std::uint64_t kDefaultPrice = 50;

    explicit UnlockGameWidget(GameFlow& flow);
    ~UnlockGameWidget() override;
    UnlockGameWidget(const UnlockGameWidget&) = delete;
    UnlockGameWidget& operator=(const UnlockGameWidget&) = delete;

    bool processEvent(Event* event) override;
    void dialogClosed(Dialog* dialog, unsigned tag) override;

    void onQuestUnlock(const std::string& gameName);
    void onPromoteGame(const std::string& gameName);
    // The first configuration key present decides, in the order: the game and the product
    // variant, the game, its type and the variant, its type, the variant, the default.
    std::uint64_t getUnlockPrice(const std::string& gameName) const;
    // Takes the price in mana (nothing with unlimited mana) and unlocks the game silently;
    // false when the mana does not reach the price.
    bool performUnlock();

    const std::string& getGameName() const { return m_gameName; }
    bool isPromotionMode() const { return m_promotionMode; }

private:
    std::string getUnlockParams(const std::string& gameName) const;
    bool isGameUnlocked(const std::string& gameName) const;
    bool isSoldInVariant(const Json& params) const;
    void showUnlockBox(const Json& params);
    void onGameUnlocked(const std::string& gameName);
    void offerBank();
    ICommodity* mana() const;

    GameFlow& m_flow;
    std::string m_gameName;
    std::uint64_t m_price = 0;
    bool m_promotionMode = false;
    bool m_promotionShown = false;
    bool m_waitingForBank = false;
    std::string m_bankText;
};
