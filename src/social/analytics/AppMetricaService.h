#pragma once

#include <string>
#include <utility>
#include <vector>

// The event analytics library (the AppMetrica client) as AppMetricaReporter uses it.
class AppMetricaService {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    virtual ~AppMetricaService() = default;

    // `update`: the first activation is an update of an existing installation.
    virtual void activate(const std::string& apiKey, bool update) = 0;
    virtual void setUserProfileId(const std::string& id) = 0;
    // `failure` is logged when the library reports that the event was not sent.
    virtual void reportEvent(const std::string& name, const Params& params, const std::string& failure) = 0;
};
