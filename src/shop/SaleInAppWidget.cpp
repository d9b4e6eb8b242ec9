/*
 * Follows the best bonus offer and sells it through a confirmation box. `refresh` looks the offer
 * up when the widget is shown and whenever an in-app is given, while `update` checks the end of
 * the bonus against the clock. A click queues a box whose offer row is named after `m_offerId`,
 * and closing that box with the middle button buys the offer. An empty `m_offerId` means there is
 * nothing to sell and blocks both the click and the purchase.
 */
#include "shop/SaleInAppWidget.h"

#include "animation/AnimationController.h"
#include "core/app/Application.h"
#include "core/events/Event.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "goods/GoodsServices.h"
#include "render/widgets/ZButton.h"
#include "screens/ZMessageBox.h"
#include "shop/InAppManager.h"
#include "shop/InAppWidget.h"
#include "shop/InappTimer.h"

#include <memory>
#include <vector>

namespace {

// Depth-first below `widget`; `passed` turns true once `previous` has been met.
InAppWidget* findAfter(Widget* widget, const InAppWidget* previous, bool& passed)
{
    // A widget is tested before its descendants, so the search after `previous` continues inside
    // it first. `passed` is shared by reference through the recursion; otherwise a match deep in
    // one branch would be unknown to the next.
    for (Widget* child : widget->getChildren()) {
        if (auto* found = dynamic_cast<InAppWidget*>(child)) {
            if (passed)
                return found;
            if (found == previous)
                passed = true;
        }
        if (InAppWidget* deeper = findAfter(child, previous, passed))
            return deeper;
    }
    return nullptr;
}

} // namespace

SaleInAppWidget::~SaleInAppWidget()
{
    unlistenAll();
    // A confirmation still queued must not call back into a widget that is gone.
    GoodsServices::instance().forgetDialogDelegate(this);
}

InAppWidget* SaleInAppWidget::findInAppWidget(Widget* subtree, const InAppWidget* previous)
{
    // Without a previous widget the search counts as already past it, so the first match is
    // returned.
    bool passed = previous == nullptr;
    return subtree != nullptr ? findAfter(subtree, previous, passed) : nullptr;
}

void SaleInAppWidget::onShow()
{
    Widget::onShow();
    // Has to come before `refresh`, which gives the end time to this timer.
    m_timer = dynamic_cast<InappTimer*>(findChild("timer", true));
    refresh();
    listen(kEventInappGiven);
}

void SaleInAppWidget::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void SaleInAppWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    const Application* application = Application::instance();
    const std::int64_t now = application != nullptr ? application->getLastUpdateTime() : 0;
    // Hidden the moment the bonus runs out.
    setConditionVisible(m_bonusEndTime >= now);
}

bool SaleInAppWidget::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventInappGiven)
        refresh();
    return false;
}

bool SaleInAppWidget::findOffer()
{
    InAppManager* manager = InAppManager::instance();
    m_offerId = manager != nullptr ? manager->getBestOfferId(true) : std::string();
    if (m_offerId.empty())
        return false;
    const InAppManager::InAppInfo* record = manager->getInAppInfoByName(m_offerId);
    const auto [pack, end] =
        record != nullptr ? manager->getInAppBonus(*record) : std::pair<BonusPack*, std::int64_t>{nullptr, 0};
    // An offer without a bonus pack is dropped as if none had been found, so a later click does
    // nothing.
    if (pack == nullptr) {
        m_offerId.clear();
        return false;
    }
    m_bonusEndTime = end;
    if (m_timer != nullptr)
        m_timer->setTime(end);
    // Set directly because `setButtonDelegate` is empty here and passes no delegate down.
    if (auto* buy = dynamic_cast<ZButton*>(findChild("buy", true)))
        buy->setDelegate(this);
    return true;
}

void SaleInAppWidget::refresh()
{
    const bool found = findOffer();
    setConditionVisible(found);
    setVisible(found);
    if (!found)
        stopAnimations();
}

void SaleInAppWidget::stopAnimations()
{
    std::vector<AnimationController*> controllers;
    collectAnimationControllers(this, controllers, true);
    for (AnimationController* controller : controllers)
        if (controller->isPlaying())
            controller->stop(true);
}

void SaleInAppWidget::onButtonClicked(ZButton*)
{
    if (m_offerId.empty())
        return;
    auto box = std::make_unique<ZMessageBox>(kConfirmTemplate);
    // The content must be loaded before the search below, which looks for the offer row among the
    // box's children.
    box->loadPendingXml();
    if (InAppWidget* offer = findInAppWidget(box.get()))
        offer->setName(m_offerId);
    GoodsServices::instance().queueMessageBox(std::move(box), this);
}

void SaleInAppWidget::dialogShown(Dialog* dialog, unsigned)
{
    // Named again because a refresh may have changed `m_offerId` while the box waited in the
    // queue, and closing the box buys the current one.
    if (InAppWidget* offer = findInAppWidget(dialog))
        offer->setName(m_offerId);
}

void SaleInAppWidget::dialogClosed(Dialog* dialog, unsigned)
{
    auto* box = dynamic_cast<ZMessageBox*>(dialog);
    if (box == nullptr || box->getResult() != ZMessageBox::kMiddle || m_offerId.empty())
        return;
    if (InAppManager* manager = InAppManager::instance())
        (void)manager->buy(m_offerId);
}
