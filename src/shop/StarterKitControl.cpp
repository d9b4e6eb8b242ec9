/*
 * Switches between the starter kit and the widgets beside it. `refresh` asks `isKitActive` and
 * sets the visibility of both sides, first when the control is shown and then at each purchase
 * event until it is hidden.
 */
#include "shop/StarterKitControl.h"

#include "core/app/Application.h"
#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/widgets/containers/InAppOffers.h"

namespace {

constexpr const char* kKitWidget = "inappStarterKit";

} // namespace

StarterKitControl::~StarterKitControl()
{
    unlistenAll();
}

void StarterKitControl::onShow()
{
    Widget::onShow();
    refresh();
    listen(kEventInappBuy);
}

void StarterKitControl::onHide()
{
    unlistenAll();
    Widget::onHide();
}

bool StarterKitControl::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventInappBuy)
        refresh();
    return false;
}

void StarterKitControl::refresh()
{
    Widget* kit = findChild(kKitWidget, true);
    // Without a kit in the layout nothing is touched, so the other children keep their visibility.
    if (kit == nullptr)
        return;
    const bool active = isKitActive();
    kit->setVisible(active);
    for (Widget* child : getChildren()) {
        // A kit nested deeper keeps the child that holds it.
        if (child != kit && child->findChild(kKitWidget, true) != kit)
            child->setConditionVisible(!active);
    }
    // An enclosing scroll view lays its content out again.
    dispatchNamedEvent(kEventScrollviewContentChanged, this);
}

bool StarterKitControl::isKitActive()
{
    return inAppOffers().isStarterKitActive();
}

// Changes only the configuration, and nothing when there is none; the widgets follow at their next
// `refresh`.
void StarterKitControl::markBought()
{
    Application* application = Application::instance();
    Config* config = application != nullptr ? application->getConfig() : nullptr;
    if (config == nullptr)
        return;
    config->setUInt(cfg::kSocialNetStarterKitBought, 1);
    config->setUInt(cfg::kInappMade, 1);
}
