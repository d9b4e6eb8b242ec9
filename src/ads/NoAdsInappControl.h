#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

// The shop's no-ads offer: shows itself and its descendant "inappNoAds" only while the
// store has a real price for the no-ads product and the good is not bought yet.
class NoAdsInappControl : public Widget, public EventListener {
public:
    ~NoAdsInappControl() override;

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void refresh();

    // The store knows the product of "inappNoAds" with a price other than zero, and the
    // good has not been granted.
    static bool isOfferAvailable();
};
