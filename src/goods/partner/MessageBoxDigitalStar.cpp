/*
 * Shows the partner offers by polling: each update reads the handler's installed flag and offer
 * list and turns them into button, timer and label states. The widgets are looked up by name in
 * onShow and kept as plain pointers that may be null, so onShow has to run before the other
 * methods have anything to act on. Clicks travel the other way, back to the handler as offer ids.
 */
#include "goods/partner/MessageBoxDigitalStar.h"

#include "core/time/TimeFormat.h"
#include "goods/GoodsServices.h"
#include "goods/partner/DigitalStartHandler.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "render/widgets/ZImage.h"
#include "screens/ScreenServices.h"

#include <string>

namespace {

const TimeFormat kCountdown("FORMAT_TIME_DAYS_HOURS", "FORMAT_TIME_HOURS_MINUTES", "FORMAT_TIME_MINUTES_SECONDS",
                            "FORMAT_TIME_SECONDS");

// The offer each row's button stands for, whatever the row shows.
constexpr int kRowOffers[] = {DigitalStartHandler::kDailyMana, DigitalStartHandler::kDailyHint,
                              DigitalStartHandler::kGlowRecharge, DigitalStartHandler::kInAppMana};

} // namespace

void MessageBoxDigitalStar::onShow()
{
    Layout::onShow();
    setButtonDelegate(this, true);
    m_card = dynamic_cast<ZButton*>(findChild("get_card", true));
    m_enable = m_card != nullptr ? dynamic_cast<ZImage*>(m_card->findChild("enable", true)) : nullptr;
    m_disable = m_card != nullptr ? dynamic_cast<ZImage*>(m_card->findChild("disable", true)) : nullptr;
    // setInstalled returns early when the value is already shown; recording the opposite first
    // makes the next call write all three card widgets.
    m_installedShown = true;
    setInstalled(false);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        row.button = dynamic_cast<ZButton*>(findChild("offer_" + std::to_string(i), true));
        row.timer = row.button != nullptr ? row.button->findChild("timer", true) : nullptr;
        row.label = row.timer != nullptr ? dynamic_cast<Label*>(row.timer->findChild("timer_label", true)) : nullptr;
        // The countdown stays hidden until refreshOffers finds an offer for this row that still
        // has time left.
        if (row.timer != nullptr)
            row.timer->setVisible(false);
    }
}

void MessageBoxDigitalStar::setInstalled(bool installed)
{
    if (installed == m_installedShown)
        return;
    m_installedShown = installed;
    if (m_card != nullptr)
        m_card->setEnabled(!installed);
    if (m_enable != nullptr)
        m_enable->setVisible(!installed);
    if (m_disable != nullptr)
        m_disable->setVisible(installed);
}

void MessageBoxDigitalStar::update(const ZTime& dt)
{
    Layout::update(dt);
    DigitalStartHandler& handler = DigitalStartHandler::instance();
    setInstalled(handler.isInstalled());
    refreshOffers(GoodsServices::instance().now());
}

void MessageBoxDigitalStar::refreshOffers(std::int64_t now)
{
    DigitalStartHandler& handler = DigitalStartHandler::instance();
    // A clock that stands before the update time counts as no time passed, so the countdown cannot
    // exceed the offer's activationTime. With activationTime 3600, an update at 1000 and now at
    // 1600, elapsed is 600 and 3000 seconds remain.
    const std::int64_t elapsed = handler.getUpdateTime() < now ? now - handler.getUpdateTime() : 0;
    const auto& offers = handler.getOffers();
    for (std::size_t i = 0; i < offers.size() && i < m_rows.size(); ++i) {
        const DigitalStartHandler::Offer& offer = offers[i];
        Row& row = m_rows[i];
        const std::int64_t remaining = offer.activationTime - elapsed;
        // Done before the checks below, so an expired offer is reset even when its row is hidden
        // or lacks widgets.
        if (remaining < 1)
            handler.resetLastTake(offer.id);
        if (row.button == nullptr || row.timer == nullptr)
            continue;
        if (offer.off) {
            row.button->setVisible(false);
            continue;
        }
        row.button->setVisible(true);
        if (remaining < 1) {
            row.timer->setVisible(false);
            row.button->setEnabled(true);
        } else {
            row.button->setEnabled(false);
            row.timer->setVisible(true);
            if (row.label != nullptr)
                row.label->setText(false, formatTimeSpan(kCountdown, remaining, 0xFFFFFFFFu));
        }
    }
}

void MessageBoxDigitalStar::onButtonClicked(ZButton* button)
{
    const std::string name = button != nullptr ? button->getName() : std::string();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (name == "offer_" + std::to_string(i)) {
            // The id comes from the row's position. kRowOffers runs from the highest id to the
            // lowest, the order the handler sorts by, so a list of exactly these four offers lines
            // up with the rows.
            DigitalStartHandler::instance().showOffer(kRowOffers[i]);
            return;
        }
    if (name == "get_card") {
        DigitalStartHandler::instance().showOffer(DigitalStartHandler::kCard);
        return;
    }
    // A null button has an empty name that matches nothing above, so it leaves the screen like any
    // unlisted button.
    screenServices().changeLayout("back", "crossfade");
}

bool MessageBoxDigitalStar::onBack()
{
    screenServices().changeLayout("back", "crossfade");
    return true;
}
