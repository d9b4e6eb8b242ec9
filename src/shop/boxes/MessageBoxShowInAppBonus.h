#pragma once

#include "screens/ZMessageBox.h"

#include <cstdint>
#include <string>

class BonusPack;
class InAppManager;

// Tells the player, once a run on the main menu, what the next in-app purchase brings on
// top: mana, hours of the gray frame or of the dotted frame. The template holds a row per
// combination, named by three digits (dotted, gray, mana); the row of the bonus shows.
// Any button but close leads to the money shop.
class MessageBoxShowInAppBonus : public ZMessageBox {
public:
    static constexpr const char* kShopLayout = "ShopMoney";

    explicit MessageBoxShowInAppBonus(const std::string& templatePath);

    // Whether the main menu shows the box, for a player with that many elements opened in
    // the main games.
    static bool shouldShow(std::uint32_t openedMainElements);
    // The choice between two offer keys with a bonus: true when `a` replaces `b`, the one
    // taken so far (empty for none).
    static bool isLaterOffer(const std::string* a, const std::string* b);
    // The bonus pack of the numbered offer with the highest number that has one; null for none.
    static BonusPack* chooseBonus(const InAppManager& manager);
    // The row name for the amounts: "1" or "0" for dotted, gray and mana.
    static std::string rowName(int mana, int gray, int dotted);

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
};
