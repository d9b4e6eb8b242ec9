/*
 * Keeps the no-ads purchase offer in step with the store: refresh() takes one answer from
 * isOfferAvailable() and applies it to both the control and its child. It runs when the control is
 * shown and again on either purchase event. Listening starts in onShow() and ends in onHide() or
 * the destructor.
 */
#include "ads/NoAdsInappControl.h"

#include "core/app/Application.h"
#include "core/app/ApplicationServices.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/device/Device.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"

namespace {

constexpr char kOfferKey[] = "inappNoAds";

} // namespace

NoAdsInappControl::~NoAdsInappControl()
{
    // Covers a control destroyed without onHide() having run first.
    unlistenAll();
}

void NoAdsInappControl::onShow()
{
    Widget::onShow();
    refresh();
    listen(kEventInappBuy);
    listen(kNoAdsBought);
}

void NoAdsInappControl::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool NoAdsInappControl::processEvent(Event* event)
{
    if (event != nullptr && (event->name == kEventInappBuy || event->name == kNoAdsBought))
        refresh();
    return false;
}

void NoAdsInappControl::refresh()
{
    // Without the child nothing changes: the control keeps its current visibility and no content
    // change is announced.
    Widget* offer = findChild(kOfferKey, true);
    if (offer == nullptr)
        return;
    const bool visible = isOfferAvailable();
    offer->setVisible(visible);
    setVisible(visible);
    dispatchNamedEvent(kEventScrollviewContentChanged, this);
}

bool NoAdsInappControl::isOfferAvailable()
{
    Application* application = Application::instance();
    Config* store = application != nullptr ? application->getConfig() : nullptr;
    if (store == nullptr)
        return false;
    const std::string text = store->getString(kOfferKey);
    if (text.empty())
        return false;
    const Json offer(text);
    // Text that fails to parse gives an empty id, and the lookup still runs with it.
    const std::string id = offer.hasError() ? std::string() : offer.get("id").toString();
    const std::optional<Device::InAppItem> product = application->services().findInAppItem(id);
    // Only a price the store delivered, and not nothing: "0.00" keeps the offer hidden.
    if (!product || extractNumber(product->price) == 0)
        return false;
    return !store->getBool(cfg::kAdInappBought);
}
