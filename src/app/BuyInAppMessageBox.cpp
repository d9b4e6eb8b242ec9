/*
 * Fills in the purchase question when its box appears and puts the box back when it closes. Each
 * visibility change made on showing goes through one helper that records the earlier state, and
 * closing replays those records and the icon's own path before it looks at the answer. The
 * template is therefore restored whichever button was pressed, and only then is a yes passed on as
 * a command.
 */
#include "app/BuyInAppMessageBox.h"

#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/text/OfUtils.h"
#include "goods/BonusPack.h"
#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "render/widgets/containers/InAppOffers.h"
#include "screens/ZMessageBox.h"

void BuyInAppMessageBox::show(Widget* widget, bool visible)
{
    // The old visibility must be read before the change. A widget shown twice gets two records.
    m_changed.emplace_back(widget, !widget->isHidden());
    widget->setVisible(visible);
}

void BuyInAppMessageBox::dialogShown(Dialog* dialog, unsigned)
{
    if (dialog == nullptr)
        return;
    InAppOffers& offers = inAppOffers();
    std::string price;
    if (std::optional<Device::InAppItem> product = m_application.services().findInAppItem(m_productId))
        price = offers.cleanPrice(product->price);
    if (auto* label = dynamic_cast<Label*>(dialog->findChild("priceStr", true))) {
        // A price the store did not give is not made up: the line stays away.
        if (price.empty()) {
            ofLog(OF_WARNING, "The store gives no price for \"%s\"; the buy box shows none", m_productId.c_str());
            show(label, false);
        } else {
            label->setText(false, price);
            show(label, true);
        }
    }

    const InAppOffers::OfferInfo* offer = offers.findInAppInfo(m_productId);
    CommodityManager* goods = CommodityManager::instance();
    BonusPack* pack = offer != nullptr && goods != nullptr ? goods->getBonusPack(offer->bonusPack) : nullptr;
    Widget* inapp = dialog->findChild("inapp", true);
    // Any gap in the chain from product to offer, pack, first item and commodity ends here, and
    // "inapp" keeps the visibility it had.
    if (pack == nullptr || inapp == nullptr || pack->items.empty() || pack->items.front().commodity == nullptr)
        return;
    const BonusPack::Item& first = pack->items.front();
    const CommodityInfo& info = first.commodity->getInfo();
    if (auto* remain = dynamic_cast<Label*>(inapp->findChild("remain", false)))
        remain->setText(false, std::to_string(first.amount));
    if (auto* desc = dynamic_cast<Label*>(inapp->findChild("desc", false)))
        desc->setText(true, info.getShortDesc());
    if (auto* icon = dynamic_cast<ZImage*>(inapp->findChild("icon", false))) {
        // Held by the picture until the box hides; the template's own path comes back then.
        m_icon = {icon, icon->getImagePath()};
        icon->setImagePath(info.getIcon());
        // Loading comes before the texture test below: a good whose picture gives no texture
        // leaves the whole group as it was.
        icon->onLoadResources(false);
        if (icon->getTexture() != nullptr)
            show(inapp, true);
    }
}

void BuyInAppMessageBox::dialogClosed(Dialog* dialog, unsigned)
{
    // Newest first, so a widget recorded twice ends with its oldest, original state.
    for (auto it = m_changed.rbegin(); it != m_changed.rend(); ++it)
        it->first->setVisible(it->second);
    m_changed.clear();
    if (m_icon.first != nullptr)
        m_icon.first->setImagePath(m_icon.second);
    // Cleared so that a second close does not write a path into a picture from an earlier showing.
    m_icon = {};
    const auto* box = dynamic_cast<const ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kLeft)
        return;
    CommandHandlerRegistry::instance().dispatch(CommandBinding("buy_energy", {m_productId}, ""));
}
