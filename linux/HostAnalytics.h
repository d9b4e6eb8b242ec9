/*
 * Answers five analytics and attribution interfaces with one object that sends nothing. Calls that
 * would start a service or report something discard their arguments and go to a single shared
 * notice, whichever interface they came through. The device id query and two setters return
 * without touching it, so they leave no trace in the log.
 */
#pragma once

#include "linux/AbsentServiceNotice.h"
#include "social/analytics/AppEventsService.h"
#include "social/analytics/AppMetricaService.h"
#include "social/analytics/AttributionService.h"
#include "social/analytics/GameAnalyticsService.h"
#include "social/analytics/KochavaService.h"

namespace host {

// The host has none of the analytics and attribution libraries: what reaches them is
// dropped, and the first call logs that they are not available. Our bundle holds no service
// key, so the wrappers stay silent and nothing reaches this.
class HostAnalytics : public AttributionService,
                      public KochavaService,
                      public AppMetricaService,
                      public GameAnalyticsService,
                      public AppEventsService {
public:
    // The two start functions differ in their number of parameters, so each overrides its own base
    // function; a changed signature in a base stops the build here through override.
    void start(const std::string& devKey, const std::string& appId) override { absent(); }
    void logEvent(const std::string& name, const std::map<std::string, std::string>& params) override { absent(); }
    void start(const std::string& appGuid) override { absent(); }
    // An empty string, with no notice: a caller has to cope with having no id.
    std::string deviceId() override { return {}; }
    void activate(const std::string& apiKey, bool update) override { absent(); }
    void setUserProfileId(const std::string& id) override { }
    void reportEvent(const std::string& name, const AppMetricaService::Params& params,
                     const std::string& failure) override
    {
        absent();
    }
    void configureBuild(const std::string& version) override { }
    void initialize(const std::string& gameKey, const std::string& gameSecret) override { absent(); }
    void addDesignEvent(const std::string& id) override { absent(); }
    void addBusinessEvent(const std::string& currency, int cents, const std::string& itemType,
                          const std::string& itemId, const std::string& cartType, const std::string& receipt) override
    {
        absent();
    }
    // Takes three arguments where the other logEvent takes two, which keeps the overrides apart.
    void logEvent(const std::string& name, std::optional<double> valueToSum,
                  const AppEventsService::Params& params) override
    {
        absent();
    }
    void logPurchase(double amount, const std::string& currency, const AppEventsService::Params& params) override
    {
        absent();
    }
    void activateApp() override { absent(); }

private:
    // The one way to the notice: a new reporting override should call this too, or its dropped
    // reports go unmentioned.
    void absent() { m_notice.log(); }

    AbsentServiceNotice m_notice{
        "Analytics and attribution services are not available on this host; reports are dropped"};
};

} // namespace host
