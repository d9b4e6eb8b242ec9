/*
 * Fills a gift box from a fixed table that maps an offer id to a picture file and a text key.
 * onShow looks both up through pictureOf and textOf, and a click on any button then dismisses the
 * box.
 */
#include "goods/partner/MessageBoxDigitalStarBonus.h"

#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "goods/partner/DigitalStartHandler.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"

#include <string>

namespace {

struct Gift {
    int offer;
    const char* picture;
    const char* text;
};

constexpr Gift kGifts[] = {
    {DigitalStartHandler::kDailyMana, "digital_star_gift_01.png", "DS_DAILY_MANA_BONUS"},
    {DigitalStartHandler::kDailyHint, "digital_star_gift_02.png", "DS_DAILY_RANDOM_HINT_BONUS"},
    {DigitalStartHandler::kGlowRecharge, "digital_star_gift_03.png", "DS_DAILY_GLOW_RECHARGE"},
    {DigitalStartHandler::kInAppMana, "digital_star_gift_04.png", "DS_INAPP_MANA_HINTS"},
};

const Gift* findGift(int offerId)
{
    for (const Gift& gift : kGifts)
        if (gift.offer == offerId)
            return &gift;
    return nullptr;
}

} // namespace

MessageBoxDigitalStarBonus::MessageBoxDigitalStarBonus(int offerId) : ZMessageBox(kTemplate), m_offerId(offerId)
{
}

const char* MessageBoxDigitalStarBonus::pictureOf(int offerId)
{
    const Gift* gift = findGift(offerId);
    return gift != nullptr ? gift->picture : "";
}

const char* MessageBoxDigitalStarBonus::textOf(int offerId)
{
    const Gift* gift = findGift(offerId);
    return gift != nullptr ? gift->text : "";
}

void MessageBoxDigitalStarBonus::onShow()
{
    ZMessageBox::onShow();
    std::string opened = "STAT_DIGITAL_OPEN";
    // The event carries the address of a local string, which is gone once onShow returns.
    dispatchNamedEvent(kEventDigitalStar, nullptr, &opened);
    const std::string picture = pictureOf(m_offerId);
    // For an id outside the table the image keeps what the template gave it, while the label below
    // is still set, then with an empty key.
    if (auto* image = dynamic_cast<ZImage*>(findChild("ds_image", true)); image != nullptr && !picture.empty()) {
        image->setImagePath("/message_box/" + picture);
        // The new path needs its own load here; false asks for it to finish at once instead of in
        // the background.
        image->onLoadResources(false);
    }
    if (auto* label = dynamic_cast<Label*>(findChild("button_label", true)))
        label->setText(true, textOf(m_offerId));
    setButtonDelegate(this, true);
}

void MessageBoxDigitalStarBonus::onButtonClicked(ZButton*)
{
    dismiss();
}
