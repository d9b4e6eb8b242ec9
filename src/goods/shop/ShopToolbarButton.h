#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/ToolbarButton.h"

// A toolbar button with the player's mana in its direct child "price_tag"
// ("ShopToolbarButton").
class ShopToolbarButton : public ToolbarButton, public EventListener {
public:
    using ToolbarButton::ToolbarButton;
    ~ShopToolbarButton() override;

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void refresh();
};
