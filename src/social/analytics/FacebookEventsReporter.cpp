/*
 * Maps each game operation to a library event name with its value and parameters. Most operations
 * go through log(), which drops them when reporting is disabled; purchases and activation use
 * library calls of their own and so check the flag themselves.
 */
#include "social/analytics/FacebookEventsReporter.h"

#include "core/device/Device.h"
#include "core/text/OfUtils.h"

namespace {

constexpr char kContentId[] = "fb_content_id";

} // namespace

FacebookEventsReporter::FacebookEventsReporter(AppEventsService& service) : m_service(service)
{
    Device* device = Device::instance();
    // The bundle is read only here, so the Device must exist before the reporter is built;
    // otherwise it stays silent for its whole life.
    m_enabled = device != nullptr && !device->getBundleValue("FacebookAppID").empty();
}

void FacebookEventsReporter::log(const std::string& name, std::optional<double> valueToSum,
                                 const AppEventsService::Params& params)
{
    if (m_enabled)
        m_service.logEvent(name, valueToSum, params);
}

void FacebookEventsReporter::logTutorialCompleted()
{
    log("fb_mobile_tutorial_completion", std::nullopt, {});
}

void FacebookEventsReporter::logPurchase(const std::string& productId, float amount)
{
    if (m_enabled)
        m_service.logPurchase(amount, "", {{kContentId, productId}});
}

void FacebookEventsReporter::logAddToWishlist(const std::string& productId, float amount)
{
    log("fb_mobile_add_to_wishlist", amount, {{kContentId, productId}});
}

void FacebookEventsReporter::logRegistrationCompleted()
{
    log("fb_mobile_complete_registration", std::nullopt, {});
}

void FacebookEventsReporter::logAddToCart(const std::string& itemName, float amount)
{
    log("fb_mobile_add_to_cart", amount, {{kContentId, itemName}});
}

void FacebookEventsReporter::logContentView(const std::string& first, const std::string& second, unsigned long count)
{
    // The division is done on whole numbers before the conversion: 199 gives 0.0 and 399 gives
    // 1.0.
    log("fb_mobile_content_view", static_cast<double>(count / 200), {{kContentId, first + ":" + second}});
}

void FacebookEventsReporter::logSearch()
{
    log("fb_mobile_search", std::nullopt, {});
}

void FacebookEventsReporter::logLevelAchieved(unsigned long elementCount)
{
    // The value is a fixed 10 whatever the count, which appears only in the text: 25 gives "25
    // elements".
    log("fb_mobile_level_achieved", 10.0, {{kContentId, ofFormatString("%lu elements", elementCount)}});
}

void FacebookEventsReporter::activateApp()
{
    if (m_enabled)
        m_service.activateApp();
}

void FacebookEventsReporter::logCustomEvent(const std::string& name, const std::string& user)
{
    log(name, std::nullopt, {{"user", user}});
}
