/*
 * Fills the sale box from the stored offer and sends the player on to the shop. The offer is a
 * JSON text in the configuration; its "what" names a bonus pack whose mana is the old price, and
 * AutoOffers turns that same name into the pack shown as the new price. The labels are written
 * only while the offer is of kind 2. offerMana makes the same lookup without a box, for callers
 * that need just the figure.
 */
#include "shop/boxes/MessageBoxX2.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/json/Json.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"
#include "goods/GoodsServices.h"
#include "render/widgets/Label.h"
#include "shop/AutoOffers.h"
#include "shop/boxes/MessageBoxShowInAppBonus.h"

#include <algorithm>

namespace {

// A missing application or configuration gives an empty text, so callers need no null check of
// their own.
std::string offerValue(const std::string& offerKey)
{
    const Application* application = Application::instance();
    const Config* config = application != nullptr ? application->getConfig() : nullptr;
    return config != nullptr ? config->getString(offerKey) : std::string();
}

// An empty name never reaches the manager; it gives null just as a missing manager does, so
// callers test one result.
const BonusPack* namedPack(const std::string& name)
{
    CommodityManager* goods = CommodityManager::instance();
    return goods != nullptr && !name.empty() ? goods->getBonusPack(name) : nullptr;
}

// A failed cast, from a child that is absent or no label, skips the text silently; templates may
// therefore leave labels out.
void setPlainText(Widget* box, const char* name, const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(box->findChild(name, true)))
        label->setText(false, text);
}

} // namespace

MessageBoxX2::MessageBoxX2(const std::string& templatePath, const std::string& offerKey, AutoOffers& offers)
    : ZMessageBox(templatePath), m_offerKey(offerKey), m_offers(offers)
{
}

std::optional<unsigned long> MessageBoxX2::offerMana(const std::string& offerKey, bool withBonus)
{
    const Json offer(offerValue(offerKey));
    const BonusPack* pack = namedPack(offer.get("what").toString());
    if (pack == nullptr)
        return std::nullopt;
    // Clamped before the cast, since a negative amount would turn into a huge unsigned one: -5
    // gives 0.
    unsigned long mana = static_cast<unsigned long>(std::max<std::int64_t>(0, pack->getAmount("mana")));
    // A missing bonus pack leaves the base amount: 500 with a bonus of 300 gives 800, without one
    // 500.
    if (withBonus)
        if (const BonusPack* bonus = namedPack(offer.get("bonus").toString()))
            mana += static_cast<unsigned long>(std::max<std::int64_t>(0, bonus->getAmount("mana")));
    return mana;
}

void MessageBoxX2::onShow()
{
    ZMessageBox::onShow();
    setButtonDelegate(this, true);
    // An ended sale keeps the template's texts.
    if (m_offers.getOfferKind(m_offerKey) != 2)
        return;
    const Json offer(offerValue(m_offerKey));
    const std::string what = offer.get("what").toString();
    if (const BonusPack* pack = namedPack(what))
        setPlainText(this, "old_price", std::to_string(std::max<std::int64_t>(0, pack->getAmount("mana"))));
    // Looked up apart from the normal pack, so either price can be filled while the other keeps
    // the template's text.
    if (const BonusPack* doubled = namedPack(m_offers.getSaleBonusName(what))) {
        const std::string text = std::to_string(std::max<std::int64_t>(0, doubled->getAmount("mana")));
        setPlainText(this, "new_price", text);
        setPlainText(this, "new_price_shadow", text);
    }
    setPlainText(this, "sale", "Bonus 100%");
}

void MessageBoxX2::onButtonClicked(ZButton* button)
{
    ZMessageBox::onButtonClicked(button);
    dismiss();
    // Read after dismiss(), so the result has to survive the dismissal.
    if (getResult() == kClose)
        return;
    GoodsServices::instance().changeLayout(MessageBoxShowInAppBonus::kShopLayout, "");
}
