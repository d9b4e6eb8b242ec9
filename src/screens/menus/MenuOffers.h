#pragma once

#include <string>

// What the main menu asks of the shop's offers when it is shown: a due automatic offer of
// the main menu (AutoOffers::showPendingOffer) and the in-app bonus box
// (MessageBoxShowInAppBonus::shouldShow, then the box built with its template and queued
// through the application's message-box set-up). The shop installs an implementation; the
// defaults describe a game without a shop: no offer is due and no bonus box is wanted.
class MenuOffers {
public:
    virtual ~MenuOffers() = default;

    // Shows the box of a due main-menu offer; true when it showed one.
    virtual bool showPendingOffer();
    virtual bool shouldShowInAppBonus() { return false; }
    // Queues the in-app bonus box made with the template: no message, one empty middle
    // button, no delegate, tag 0, animated.
    virtual void showInAppBonus(const std::string& templatePath) { }
};

// The installed offers (not owned); the defaults while none is installed.
MenuOffers& menuOffers();
// Null goes back to the defaults.
void setMenuOffers(MenuOffers* offers);
