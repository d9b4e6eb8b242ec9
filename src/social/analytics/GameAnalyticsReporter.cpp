/*
 * Sends design and business events once init() has found both keys; until then the logging methods
 * do nothing.
 */
#include "social/analytics/GameAnalyticsReporter.h"

#include "core/device/Device.h"
#include "social/analytics/PurchasePrices.h"

void GameAnalyticsReporter::init()
{
    Device* device = Device::instance();
    if (device == nullptr)
        return;
    // The build version is configured before initialize(), and is set even when the keys turn out
    // to be missing.
    m_service.configureBuild(device->getBundleValue("CFBundleShortVersionString"));
    const std::string key = device->getBundleValue("GameAnalytics.gameKey");
    const std::string secret = device->getBundleValue("GameAnalytics.gameSecret");
    if (key.empty() || secret.empty())
        return;
    m_service.initialize(key, secret);
    m_enabled = true;
}

void GameAnalyticsReporter::logDesignEvent(const std::string& name, const std::string& value)
{
    if (!m_enabled || name.empty())
        return;
    // Example: "hint" with "3" gives "Zandrel:hint:3", and with no value "Zandrel:Events:hint".
    m_service.addDesignEvent(value.empty() ? "Zandrel:Events:" + name : "Zandrel:" + name + ":" + value);
}

void GameAnalyticsReporter::logPurchase(const std::string& productId, const std::string& receipt)
{
    if (!m_enabled)
        return;
    // The table's price is used, since the caller passes only the product and receipt.
    if (const std::optional<int> cents = purchasePriceCents(productId))
        m_service.addBusinessEvent("USD", *cents, "InApp", productId, "shop_money", receipt);
}
