/*
 * Starts the attribution library once the device's bundle yields a key; with no device or an empty
 * key it returns early and isStarted() stays false.
 */
#include "social/analytics/KochavaTracker.h"

#include "core/device/Device.h"

void KochavaTracker::start()
{
    Device* device = Device::instance();
    const std::string key = device != nullptr ? device->getBundleValue("KochavaKey") : "";
    if (key.empty())
        return;
    m_service.start(key);
    m_started = true;
}
