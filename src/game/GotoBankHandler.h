#pragma once

#include "core/device/DialogDelegate.h"

// The delegate of a no-mana box: its left button ("yes") opens the money shop.
class GotoBankHandler : public DialogDelegate {
public:
    static constexpr char kShopScreen[] = "ShopMoney";

    void dialogClosed(Dialog* dialog, unsigned tag) override;
};
