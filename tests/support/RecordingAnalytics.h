/*
 * Stands in for five analytics services with one object, so that a test can check the order of
 * calls across all of them. The overrides turn their arguments into text and pass it to add, which
 * appends to calls and threads together: entries with the same index belong to one call. The
 * prefix of a line tells which service was called, which matters because start and logEvent each
 * exist for two services and differ only in their parameters.
 */
#pragma once

#include "social/analytics/AppEventsService.h"
#include "social/analytics/AppMetricaService.h"
#include "social/analytics/AttributionService.h"
#include "social/analytics/GameAnalyticsService.h"
#include "social/analytics/KochavaService.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The analytics and attribution libraries as one recorder: every call lands in `calls` as one
// line, "service.call arguments", in the order made, with the thread it came on.
class RecordingAnalytics : public AttributionService,
                           public KochavaService,
                           public AppMetricaService,
                           public GameAnalyticsService,
                           public AppEventsService {
public:
    void start(const std::string& devKey, const std::string& appId) override
    {
        add("appsflyer.start " + devKey + " " + appId);
    }
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override
    {
        add("appsflyer.event " + name + joined(params));
    }
    void start(const std::string& appGuid) override { add("kochava.start " + appGuid); }
    // Leaves no line in calls; a test can set the returned id through the public field.
    std::string deviceId() override { return kochavaDeviceId; }
    void activate(const std::string& apiKey, bool update) override
    {
        add("metrica.activate " + apiKey + (update ? " update" : " new"));
    }
    void setUserProfileId(const std::string& id) override { add("metrica.profile " + id); }
    void reportEvent(const std::string& name, const AppMetricaService::Params& params,
                     const std::string& failure) override
    {
        std::string line = "metrica.event " + name;
        for (const auto& [key, value] : params)
            line += " " + key + "=" + value;
        add(line);
        // Kept out of the recorded line. Its index counts reportEvent calls alone, so it does not
        // match the index in calls.
        failures.push_back(failure);
    }
    void configureBuild(const std::string& version) override { add("ga.build " + version); }
    void initialize(const std::string& gameKey, const std::string& gameSecret) override
    {
        add("ga.init " + gameKey + " " + gameSecret);
    }
    void addDesignEvent(const std::string& id) override { add("ga.design " + id); }
    void addBusinessEvent(const std::string& currency, int cents, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType, const std::string& receipt) override
    {
        // The brackets keep an empty receipt visible, as a closing [].
        add("ga.business " + currency + " " + std::to_string(cents) + " " + itemType + " " + itemId + " " + cartType +
            " [" + receipt + "]");
    }
    void logEvent(const std::string& name, std::optional<double> valueToSum,
                  const AppEventsService::Params& params) override
    {
        // A missing value leaves the sum out, while a value of zero still writes sum=0.
        add("fb.event " + name + (valueToSum ? " sum=" + number(*valueToSum) : "") + joined(params));
    }
    void logPurchase(double amount, const std::string& currency, const AppEventsService::Params& params) override
    {
        add("fb.purchase " + number(amount) + " [" + currency + "]" + joined(params));
    }
    void activateApp() override { add("fb.activate"); }

    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    std::vector<std::string> failures;
    std::string kochavaDeviceId = "kochava-device";

private:
    void add(std::string line)
    {
        calls.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    // Each pair brings its own leading space, so an empty map adds nothing to the line. The map
    // sorts by key: b=2 and a=1 give " a=1 b=2" whatever the order of insertion.
    static std::string joined(const std::map<std::string, std::string>& params)
    {
        std::string text;
        for (const auto& [key, value] : params)
            text += " " + key + "=" + value;
        return text;
    }
    // Six significant digits without trailing zeros: 4.99 stays 4.99, 5.0 becomes 5 and 1234567
    // becomes 1.23457e+06, so expected lines must be written that way.
    static std::string number(double value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
};

} // namespace testsupport
