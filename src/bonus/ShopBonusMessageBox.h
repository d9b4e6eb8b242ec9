#pragma once

#include "screens/ZMessageBox.h"

#include <memory>
#include <string>
#include <vector>

class BonusPack;

// The reward box: the goods of a pack with their icons, descriptions and amounts, a text
// line, and the offer to multiply the reward after a rewarded video.
class ShopBonusMessageBox : public ZMessageBox {
public:
    static constexpr const char* kTemplate = "message_box/message_box_shop_bonus.xml";
    // The template's item slots: a pack of more goods shows its first ones.
    static constexpr int kSlots = 6;
    // The least room between two rows of goods.
    static constexpr float kRowGap = 8.0f;

    // Where a row of goods goes: its centre in the goods area and its scale.
    struct RowPlace {
        float centre = 0.0f;
        float scale = 1.0f;
    };
    // The rows of `count` goods in an area `height` high, each `rowHeight` high: centred at even
    // steps while rows stand apart there, else spread over the whole area, and smaller when even
    // that leaves no gap between them.
    static std::vector<RowPlace> placeRows(int count, float height, float rowHeight);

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
