#pragma once

#include "social/analytics/GameAnalyticsService.h"

#include <string>

// Design events of the accepted statistics and business events of known purchases. Silent
// unless the bundle holds both "GameAnalytics.gameKey" and "GameAnalytics.gameSecret".
class GameAnalyticsReporter {
public:
    explicit GameAnalyticsReporter(GameAnalyticsService& service) : m_service(service) { }

    void init();
    // "Zandrel:" + name + ":" + value, or "Zandrel:Events:" + name for an empty value.
    void logDesignEvent(const std::string& name, const std::string& value);
    // In US cents from the price table; a product missing from it is not reported.
    void logPurchase(const std::string& productId, const std::string& receipt);

    bool enabled() const { return m_enabled; }

private:
    GameAnalyticsService& m_service;
    bool m_enabled = false;
};
