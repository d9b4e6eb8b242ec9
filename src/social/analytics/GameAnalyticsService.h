#pragma once

#include <string>

// The design and business events library (the GameAnalytics client) as GameAnalyticsReporter
// uses it.
class GameAnalyticsService {
public:
    virtual ~GameAnalyticsService() = default;

    virtual void configureBuild(const std::string& version) = 0;
    virtual void initialize(const std::string& gameKey, const std::string& gameSecret) = 0;
    virtual void addDesignEvent(const std::string& id) = 0;
    virtual void addBusinessEvent(const std::string& currency, int cents, const std::string& itemType,
                                  const std::string& itemId, const std::string& cartType,
                                  const std::string& receipt) = 0;
};
