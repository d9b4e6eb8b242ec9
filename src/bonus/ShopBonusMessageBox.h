#pragma once

#include "screens/ZMessageBox.h"

#include <memory>
#include <string>

class BonusPack;

// The reward box: the goods of a pack with their icons, descriptions and amounts, a text
// line, and the offer to multiply the reward after a rewarded video.
class ShopBonusMessageBox : public ZMessageBox {
public:
    static constexpr const char* kTemplate = "message_box/message_box_shop_bonus.xml";
    static constexpr int kSlots = 3;

    explicit ShopBonusMessageBox(const std::string& templatePath = "");
    ~ShopBonusMessageBox() override;

    void setContent(std::unique_ptr<BonusPack> pack, const std::string& text, bool bought, bool unlimited);
    void setOfferVideo(bool offer) { m_offerVideo = offer; }

    const BonusPack* pack() const { return m_pack.get(); }
    const std::string& text() const { return m_text; }
    bool isBought() const { return m_bought; }
    bool isUnlimited() const { return m_unlimited; }
    bool offersVideo() const { return m_offerVideo; }

    void onShow() override;
    void onButtonClicked(ZButton* button) override;
    void dismiss() override;

private:
    void layoutUnlimited();
    void layoutItems();

    std::unique_ptr<BonusPack> m_pack;
    std::string m_text;
    bool m_bought = false;
    bool m_unlimited = false;
    ZButton* m_closeButton = nullptr;
    ZButton* m_factorButton = nullptr;
    bool m_offerVideo = false;
};
