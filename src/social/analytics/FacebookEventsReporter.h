#pragma once

#include "social/analytics/AppEventsService.h"

#include <string>

// The social network's app events, one library event per operation. Silent unless the bundle
// holds "FacebookAppID". Holds no lock: the launch events come on the setup thread.
class FacebookEventsReporter {
public:
    explicit FacebookEventsReporter(AppEventsService& service);

    void logTutorialCompleted();
    void logPurchase(const std::string& productId, float amount);
    void logAddToWishlist(const std::string& productId, float amount);
    void logRegistrationCompleted();
    void logAddToCart(const std::string& itemName, float amount);
    // Summed as count / 200 (whole), with the content id "first:second".
    void logContentView(const std::string& first, const std::string& second, unsigned long count);
    void logSearch();
    // Summed as 10, with the content id "<count> elements".
    void logLevelAchieved(unsigned long elementCount);
    void activateApp();
    void logCustomEvent(const std::string& name, const std::string& user);

    bool enabled() const { return m_enabled; }

private:
    void log(const std::string& name, std::optional<double> valueToSum, const AppEventsService::Params& params);

    AppEventsService& m_service;
    bool m_enabled = false;
};
