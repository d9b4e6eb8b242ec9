#pragma once

#include "screens/ZMessageBox.h"

#include <optional>
#include <string>

class AutoOffers;

// Announces a doubled-mana sale: the mana of the normal pack, of the doubled pack and
// "Bonus 100%". Any button but close leads to the money shop.
class MessageBoxX2 : public ZMessageBox {
public:
    static constexpr const char* kTemplate = "message_box/message_box_inapp_bonus2.xml";

    // `offers` is not owned and must outlive the box.
    MessageBoxX2(const std::string& templatePath, const std::string& offerKey, AutoOffers& offers);

    // The mana of the offer under the configuration key: the pack named by its "what", with
    // `withBonus` plus that of its "bonus"; none when the offer or its pack is missing.
    static std::optional<unsigned long> offerMana(const std::string& offerKey, bool withBonus);

    void onShow() override;
    void onButtonClicked(ZButton* button) override;

    const std::string& offerKey() const { return m_offerKey; }

private:
    std::string m_offerKey;
    AutoOffers& m_offers;
};
