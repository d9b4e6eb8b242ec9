#pragma once

#include <map>
#include <string>

// The install attribution library (the AppsFlyer client) as AppsFlyerTracker uses it.
class AttributionService {
public:
    virtual ~AttributionService() = default;

    virtual void start(const std::string& devKey, const std::string& appId) = 0;
    virtual void logEvent(const std::string& name, const std::map<std::string, std::string>& params) = 0;
};
