/*
 * Hides the three offer rows and shows the one the configuration names, first in onShow and again
 * when a purchase event reports the pentagram product. Listening lasts from onShow to onHide, and
 * the destructor ends it for a widget destroyed while still shown.
 */
#include "goods/shop/AdditionalControll.h"

#include "core/config/Config.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "goods/Commodity.h"
#include "goods/GoodsServices.h"

namespace {

constexpr const char* kRows[] = {"add_pentagram_rm", "add_bonuspack_rm", "add_bonuspack"};

// The store's purchase record names the light product.
bool isPentagramPurchase(Event* event)
{
    const Json* purchase = event->paramAs<Json>();
    return purchase != nullptr && purchase->get("id").toString() == "inapp_pentagram";
}

} // namespace

AdditionalControll::~AdditionalControll()
{
    unlistenAll();
}

void AdditionalControll::onShow()
{
    Widget::onShow();
    chooseOffer(false);
    listen("event_inapp_buy");
}

void AdditionalControll::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool AdditionalControll::processEvent(Event* event)
{
    if (event->name == "event_inapp_buy" && isPentagramPurchase(event))
        chooseOffer(true);
    return false;
}

void AdditionalControll::chooseOffer(bool bought)
{
    for (const char* row : kRows) {
        if (Widget* child = findChild(row, false))
            child->setVisible(false);
    }
    const Config* config = goodsConfig();
    std::string name = config != nullptr ? config->getString("social_net_additional_commodity") : std::string();
    if (name.empty())
        name = "add_bonuspack";
    // The bought flag makes the switch independent of whether pentagramType() already gives 3 when
    // the purchase event arrives.
    if (name == "add_pentagram_rm" && (bought || GoodsServices::instance().pentagramType() == 3))
        name = "add_bonuspack_rm";
    // A configured name without a matching child leaves all three rows hidden.
    if (Widget* child = findChild(name, false))
        child->setVisible(true);
    // Sent after the visibility changes, so a listener that measures the content sees the final
    // rows.
    dispatchNamedEvent("event_scrollview_content_changed", this);
}
