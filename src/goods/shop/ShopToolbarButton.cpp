/*
 * Keeps the mana amount in the price tag current while the button is shown: showing refreshes once
 * and starts listening, every event heard refreshes again, and hiding or destruction stops the
 * listening.
 */
#include "goods/shop/ShopToolbarButton.h"

#include "goods/Commodity.h"
#include "goods/CommodityManager.h"
#include "screens/PriceTag.h"

#include <string>

ShopToolbarButton::~ShopToolbarButton()
{
    unlistenAll();
}

void ShopToolbarButton::onShow()
{
    ToolbarButton::onShow();
    refresh();
    listen("commodity_cgf_changed");
}

void ShopToolbarButton::onHide()
{
    unlistenAll();
    ToolbarButton::onHide();
}

bool ShopToolbarButton::processEvent(Event*)
{
    refresh();
    return false;
}

void ShopToolbarButton::refresh()
{
    auto* tag = dynamic_cast<PriceTag*>(findChild("price_tag", false));
    CommodityManager* manager = CommodityManager::instance();
    Commodity* mana = manager != nullptr ? manager->getCommodity("mana") : nullptr;
    if (tag == nullptr || mana == nullptr)
        return;
    const std::string text = std::to_string(mana->getAmount());
    // A tag still holding a text key is set even if the strings match; otherwise an unchanged
    // amount needs no setText.
    if (tag->isTextKey() || tag->getText() != text)
        tag->setText(text, false);
}
