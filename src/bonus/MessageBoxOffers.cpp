/*
 * Decides on every call of checkShow() whether the offer-wall invitation is due, and handles the
 * box once it is up. The check goes from the quiet time after start-up through the configured
 * switch and the time of the last showing to whether the configured network has a wall. Any button
 * closes the box, and "continue" opens that wall first.
 */
#include "bonus/MessageBoxOffers.h"

#include "bonus/OfferWallServices.h"
#include "core/config/Config.h"
#include "goods/GoodsServices.h"
#include "render/widgets/ZButton.h"

#include <memory>
#include <string>

namespace {

// In seconds; 0 means that no quiet time is running.
std::int64_t g_activeSince = 0;

} // namespace

MessageBoxOffers::MessageBoxOffers() : ZMessageBox(kTemplate)
{
}

void MessageBoxOffers::markActive()
{
    g_activeSince = GoodsServices::instance().now();
}

void MessageBoxOffers::clearActivation()
{
    g_activeSince = 0;
}

void MessageBoxOffers::checkShow()
{
    GoodsServices& services = GoodsServices::instance();
    const std::int64_t now = services.now();
    if (g_activeSince != 0 && now - g_activeSince < kQuietSeconds)
        return;
    g_activeSince = 0;
    Config* config = services.config();
    if (config == nullptr || !config->getBool("message_box_offers_enable"))
        return;
    // With a duration of 600 and a last showing at 1000, the check stops at 1599 and goes on at
    // 1600.
    if (now - config->getLong("last_active_time_mbo") < config->getLong("message_box_offers_duration"))
        return;
    OfferWallServices* ads = OfferWallServices::instance();
    const std::string network = config->getString("message_box_offers_name");
    if (ads == nullptr || !ads->hasOfferWall(network))
        return;
    // Stamped before the box is queued, so with a duration above 0 the next frame's check stops
    // there and queues no second box.
    config->setLong("last_active_time_mbo", static_cast<long>(now));
    // Its own reports change nothing, so the box goes without a delegate.
    services.queueMessageBox(std::make_unique<MessageBoxOffers>(), nullptr, 0);
}

void MessageBoxOffers::onShow()
{
    setDialogId("message_box_offers");
    ZMessageBox::onShow();
    setButtonDelegate(this, true);
}

void MessageBoxOffers::onButtonClicked(ZButton* button)
{
    if (button != nullptr && button->getName() == "continue") {
        Config* config = GoodsServices::instance().config();
        if (OfferWallServices* ads = OfferWallServices::instance(); ads != nullptr && config != nullptr)
            ads->showOfferWall(config->getString("message_box_offers_name"));
    }
    dismiss();
}
