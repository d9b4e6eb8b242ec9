#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

// While the starter kit is on offer, shows only its descendant "inappStarterKit" and hides
// its other children; shows them again once the offer is over or bought.
class StarterKitControl : public Widget, public EventListener {
public:
    ~StarterKitControl() override;

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;

    void refresh();

    static bool isKitActive();
    // Records the purchase of the kit: the kit ends and the player counts as a buyer.
    static void markBought();
};
