/*
 * Starts the attribution service when a key is present and forwards events to it; setup() must
 * succeed before logEvent() passes anything on.
 */
#include "social/analytics/AppsFlyerTracker.h"

#include "core/device/Device.h"

void AppsFlyerTracker::setup()
{
    Device* device = Device::instance();
    const std::string key = device != nullptr ? device->getBundleValue("AppsFlyer.devKey") : "";
    // A null device also yields an empty key, so the device pointer is valid below.
    if (key.empty())
        return;
    m_service.start(key, device->getBundleValue("CFBundleIdentifier"));
    m_enabled = true;
}

void AppsFlyerTracker::logEvent(const std::string& name, const std::string& value)
{
    if (!m_enabled || name.empty())
        return;
    std::map<std::string, std::string> params;
    if (!value.empty())
        params.emplace(value, "value");
    m_service.logEvent(name, params);
}
