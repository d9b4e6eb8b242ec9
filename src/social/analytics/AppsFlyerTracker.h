#pragma once

#include "social/analytics/AttributionService.h"

#include <string>

// Reports the statistics events the Device accepts to the install attribution service. Silent
// unless the bundle holds "AppsFlyer.devKey"; the key is never logged.
class AppsFlyerTracker {
public:
    explicit AppsFlyerTracker(AttributionService& service) : m_service(service) { }

    void setup();
    // One entry, the value text mapped to the text "value", or none for an empty value.
    void logEvent(const std::string& name, const std::string& value);
    // Purchases are not reported to this service.
    void logPurchase(const std::string& productId, const std::string& receipt) { }

    bool enabled() const { return m_enabled; }

private:
    AttributionService& m_service;
    bool m_enabled = false;
};
