#pragma once

#include "screens/ZMessageBox.h"

// The gift box of a partner offer: the offer's picture and text; any button closes it.
class MessageBoxDigitalStarBonus : public ZMessageBox {
public:
    static constexpr char kTemplate[] = "message_box/message_box_digital_star_bonus.xml";

    explicit MessageBoxDigitalStarBonus(int offerId);
    ~MessageBoxDigitalStarBonus() override = default;

    void onShow() override;
    void onButtonClicked(ZButton* button) override;

    int getOfferId() const { return m_offerId; }
    // The gift picture's file name and text key of an offer; empty for other ids.
    static const char* pictureOf(int offerId);
    static const char* textOf(int offerId);

private:
    int m_offerId;
};
