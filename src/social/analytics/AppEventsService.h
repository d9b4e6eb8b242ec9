#pragma once

#include <map>
#include <optional>
#include <string>

// The social network's app events library as FacebookEventsReporter uses it.
class AppEventsService {
public:
    using Params = std::map<std::string, std::string>;

    virtual ~AppEventsService() = default;

    virtual void logEvent(const std::string& name, std::optional<double> valueToSum, const Params& params) = 0;
    virtual void logPurchase(double amount, const std::string& currency, const Params& params) = 0;
    virtual void activateApp() = 0;
};
