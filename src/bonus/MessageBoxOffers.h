#pragma once

#include "screens/ZMessageBox.h"

#include <cstdint>

// The invitation to earn goods in the configured network's offer wall: at most once per
// configured duration, never in the first minute, only while that wall can be shown.
class MessageBoxOffers : public ZMessageBox {
public:
    static constexpr const char* kTemplate = "message_box/message_box_offer_bonus.xml";
    static constexpr std::int64_t kQuietSeconds = 60;

    MessageBoxOffers();

    // The start-up's stamp: the check waits a minute from here.
    static void markActive();
    // Every frame once start-up has finished.
    static void checkShow();
    // Tests start a new run.
    static void clearActivation();

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
};
