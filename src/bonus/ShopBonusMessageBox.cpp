/*
 * Fills the reward box and lays it out. BonusChecker::fillRewardBox() makes one pack out of a
 * bought pack, a free pack or both, announces the free mana by event, and passes pack and text to
 * setContent(). That has to happen before onShow(), which reads them to show either the unlimited
 * slot or up to six goods at the places placeRows() works out. The factor button hands the pack on
 * for multiplying before the box closes, and dismiss() drops the pack.
 */
#include "bonus/ShopBonusMessageBox.h"

#include "bonus/BonusChecker.h"
#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityTypes.h"
#include "goods/FactorsBonus.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace {

// Localized, or the key itself where there is no text for it.
std::string loc(const std::string& key)
{
    return Localization::translate(key);
}

void setLabel(Widget* parent, const char* name, const std::string& text)
{
    if (auto* label = childAs<Label>(parent, name, false))
        label->setText(false, text);
}

std::string itemAmountText(const BonusPack::Item& item)
{
    // An amount of -1 gives an empty text, just as a hidden amount does, while 0 is still written
    // as "0".
    return item.showAmount && item.amount != -1 ? std::to_string(item.amount) : "";
}

// The statistics read the amount as a count.
void postManaBonus(ShopBonusMessageBox& box, std::int64_t amount)
{
    // A negative amount goes out as 0, because cast to the unsigned count -1 would read as
    // 18446744073709551615. The count is a local variable, so listeners must not keep the pointer.
    std::uint64_t count = amount > 0 ? static_cast<std::uint64_t>(amount) : 0;
    dispatchNamedEvent("event_mana_bonus_received", &box, &count);
}

// The height of the template's item rows (its first slot's).
float slotHeight(Widget& content)
{
    const Widget* slot = content.findChild("pos_1", true);
    // The fallback of 64 covers a missing slot and one without a height. The result must be above
    // 0, as placeRows() returns no places for a row height of 0.
    return slot != nullptr && slot->getRect().height > 0.0f ? slot->getRect().height : 64.0f;
}

} // namespace

std::vector<ShopBonusMessageBox::RowPlace> ShopBonusMessageBox::placeRows(int count, float height, float rowHeight)
{
    std::vector<RowPlace> places;
    // Such input gives an empty list, so a caller may index the places only when count and both
    // heights are above 0. The row height is also a divisor further down.
    if (count <= 0 || height <= 0.0f || rowHeight <= 0.0f)
        return places;
    const float n = static_cast<float>(count);
    // Even steps with a free step at both ends: 3 rows of 64 in a height of 400 give a pitch of
    // 100 and the centres 100, 200 and 300.
    float pitch = height / (n + 1.0f);
    float first = pitch;
    float scale = 1.0f;
    // For 5 rows of 64 in 400 the first pitch is about 66.7, less than the 72 a row needs with its
    // gap. Spread over the whole area the pitch becomes 80, with centres from 40 to 360, still at
    // full size.
    if (pitch < rowHeight + kRowGap) {
        pitch = height / n;
        first = pitch / 2.0f;
        if (pitch < rowHeight + kRowGap)
            scale = std::max(0.1f, (pitch - kRowGap) / rowHeight);
    }
    for (int i = 0; i < count; ++i)
        places.push_back({first + pitch * static_cast<float>(i), scale});
    return places;
}

ShopBonusMessageBox::ShopBonusMessageBox(const std::string& templatePath)
    : ZMessageBox(templatePath.empty() ? kTemplate : templatePath)
{
}

ShopBonusMessageBox::~ShopBonusMessageBox() = default;

// Takes over the pack. A null pack is allowed and shows the text without goods.
void ShopBonusMessageBox::setContent(std::unique_ptr<BonusPack> pack, const std::string& text, bool bought,
                                     bool unlimited)
{
    m_pack = std::move(pack);
    m_text = text;
    m_bought = bought;
    m_unlimited = unlimited;
}

void BonusChecker::fillRewardBox(ShopBonusMessageBox& box, const BonusPack* bought, const BonusPack* free,
                                 const std::string& textKey)
{
    std::string store;
    if (Device* device = Device::instance())
        store = device->getStore();
    // The store name is compared in capitals, whatever case the device gives. The cast to unsigned
    // char is needed because toupper() is undefined for negative char values.
    for (char& c : store)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::unique_ptr<BonusPack> pack;
    std::string prefix;
    bool unlimited = false;
    if (bought != nullptr) {
        unlimited = bought->name == "mana_unlimited";
        if (unlimited && store == "QUARNE") {
            if (Config* config = GoodsServices::instance().config())
                config->setUInt("quarne_inapp_disable", 1);
            GoodsServices::instance().applicationCommand("layout", {"back"});
        }
        // Merging works on a copy, so the caller's bought pack keeps its own amounts.
        pack = std::make_unique<BonusPack>(*bought);
        if (free != nullptr) {
            for (const BonusPack::Item& item : free->items) {
                bool merged = false;
                for (BonusPack::Item& own : pack->items) {
                    // Goods are matched by commodity name, not by pointer. An item with a null
                    // commodity matches nothing and gets a row of its own.
                    if (own.commodity != nullptr && item.commodity != nullptr &&
                        own.commodity->getName() == item.commodity->getName()) {
                        // Amounts are never negative; a sum past the range stays at its top.
                        own.amount = item.amount > std::numeric_limits<std::int64_t>::max() - own.amount
                                         ? std::numeric_limits<std::int64_t>::max()
                                         : own.amount + item.amount;
                        merged = true;
                    }
                }
                if (!merged)
                    pack->items.push_back(item);
                // Only the free share is announced: with 100 mana bought and 20 free, the row
                // shows 120 and the event carries 20.
                if (item.commodity != nullptr && item.commodity->getName() == "mana")
                    postManaBonus(box, item.amount);
            }
        }
    } else if (free != nullptr) {
        pack = std::make_unique<BonusPack>(*free);
        // A header is a text key ("BONUS_PACK_HEADER") or a game's own name; both read as given
        // once translated.
        if (!free->header.empty())
            prefix = loc(free->header) + "\n";
        if (const std::int64_t mana = free->getAmount("mana"); mana > 0)
            postManaBonus(box, mana);
    }
    const bool isBought = bought != nullptr;
    // With neither a bought nor a free pack the box gets a null pack and only the text.
    box.setContent(std::move(pack), prefix + loc(textKey), isBought, unlimited);
}

void ShopBonusMessageBox::onShow()
{
    ZMessageBox::onShow();
    m_closeButton = childAs<ZButton>(this, "close");
    if (m_closeButton != nullptr)
        m_closeButton->setDelegate(this);
    if (m_unlimited)
        layoutUnlimited();
    else
        layoutItems();
    // The button is offered only with a video behind it, so setOfferVideo() has to be called
    // before the box is shown; a later call changes neither visibility nor delegate.
    m_factorButton = childAs<ZButton>(this, "needed_factor");
    if (m_factorButton != nullptr) {
        m_factorButton->setVisible(m_offerVideo);
        if (m_offerVideo)
            m_factorButton->setDelegate(this);
    }
}

void ShopBonusMessageBox::layoutUnlimited()
{
    Widget* content = findChild("bonus_content", true);
    if (content == nullptr)
        return;
    // The unlimited purchase has a slot of its own, which replaces all the numbered item slots.
    setShown(content->findChild("pos_unlim", true), true);
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (auto* image = childAs<ZImage>(content, "pos_" + std::to_string(slot)))
            image->setVisible(false);
    }
}

void ShopBonusMessageBox::layoutItems()
{
    Widget* content = findChild("bonus_content", true);
    if (content == nullptr)
        return;
    dispatchNamedEvent("play_pos_1_anim", this);
    const int goods = m_pack != nullptr ? static_cast<int>(m_pack->items.size()) : 0;
    if (goods > kSlots)
        ofLog(OF_WARNING, "ShopBonusMessageBox: %d goods in pack \"%s\", the box shows the first %d.", goods,
              m_pack->name.c_str(), kSlots);
    const int count = std::min(goods, kSlots);
    const std::vector<RowPlace> places = placeRows(count, content->getRect().height, slotHeight(*content));
    for (int i = 1; i <= count; ++i) {
        auto* slot = childAs<ZImage>(content, "pos_" + std::to_string(i));
        // A slot the template lacks is passed over together with its item; the following rows keep
        // their computed places.
        if (slot == nullptr)
            continue;
        const BonusPack::Item& item = m_pack->items[static_cast<std::size_t>(i - 1)];
        ofRectangle rect = slot->getRect();
        const RowPlace& place = places[static_cast<std::size_t>(i - 1)];
        // The place gives the row's centre, the rectangle wants its top: a centre of 100 and a
        // height of 64 make y 68.
        rect.y = place.centre - rect.height / 2.0f;
        slot->setRect(rect);
        slot->setScale(place.scale);
        if (item.commodity != nullptr)
            slot->setTexture(screenServices().getImage(item.commodity->getInfo().getIcon()));
        slot->setVisible(true);
        dispatchNamedEvent("play_pos_" + std::to_string(i) + "_anim", this);
        std::string desc;
        std::string amount;
        const std::string shortDesc = item.commodity != nullptr ? item.commodity->getInfo().getShortDesc() : "";
        // The commodity's class decides how the amount is worded. A null commodity fails both
        // casts and ends in the last branch without a description of its own.
        if (dynamic_cast<CommodityDisableRepetitions*>(item.commodity) != nullptr) {
            desc = loc(shortDesc);
            if (item.showAmount) {
                std::string timer = loc("TIMER_HOURS_MINUTES");
                // The key coming back means there is no translation, so a built-in pattern is
                // used. An amount of 24 then gives "24", a colon coloured ffffffff and "00". A
                // translated pattern has to take the same three values in this order: hours,
                // colour, minutes.
                if (timer.empty() || timer == "TIMER_HOURS_MINUTES")
                    timer = "%d{{color=%08x}}:{{/color}}%02d";
                desc += " (" + ofFormatStringChecked(timer.c_str(), item.amount, 0xFFFFFFFFu, 0) + ")";
            }
        } else if (dynamic_cast<CommodityFrameDotted*>(item.commodity) != nullptr) {
            // The amount is part of the sentence here, so the amount label stays empty. It is
            // passed as text, which the translated pattern's placeholder has to match.
            desc = ofFormatStringChecked(loc("SHOP_DOTTED_DESC_2").c_str(), std::to_string(item.amount));
        } else if (shortDesc == "SHOP_GRAY_DESC") {
            desc = ofFormatStringChecked(loc("SHOP_GRAY_DESC_2").c_str(), std::to_string(item.amount));
            amount = itemAmountText(item);
        } else {
            desc = loc(shortDesc);
            amount = itemAmountText(item);
        }
        setLabel(slot, "pos_desc", desc);
        setLabel(slot, "pos_amount", amount);
    }
    // Slots without goods are hidden: with 2 goods these are pos_3 to pos_6.
    for (int i = count + 1; i <= kSlots; ++i) {
        if (auto* slot = childAs<ZImage>(content, "pos_" + std::to_string(i)))
            slot->setVisible(false);
    }
    setShown(content->findChild("pos_unlim", true), false);
    if (auto* message = childAs<Label>(this, "message"))
        message->setText(false, m_text);
}

void ShopBonusMessageBox::onButtonClicked(ZButton* button)
{
    if (button != nullptr && button == m_closeButton) {
        dismiss();
    } else if (button != nullptr && button == m_factorButton) {
        char param[] = "BONUSPACK";
        dispatchNamedEvent("event_need_factor", nullptr, param);
        // The pack has to be handed over before dismiss(), which releases it.
        if (m_pack != nullptr)
            FactorsBonus::instance().setBonusPack(*m_pack, 1);
        dismiss();
    } else {
        ZMessageBox::onButtonClicked(button);
    }
}

void ShopBonusMessageBox::dismiss()
{
    // From here on pack() is null and isBought() is false, also for whatever the base class runs
    // while closing. The text and the unlimited mark stay.
    m_pack.reset();
    m_bought = false;
    ZMessageBox::dismiss();
}
