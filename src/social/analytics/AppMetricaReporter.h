#pragma once

#include "core/events/EventListener.h"
#include "social/analytics/AppMetricaService.h"

class KochavaTracker;

// Game events to the event analytics service: hints, new elements and every fifth count from
// 15, the planet wish and the ad events. Silent and unsubscribed unless the bundle holds
// "YandexMetrica.ApiKey"; the key is never logged. Never consumes an event.
class AppMetricaReporter : public EventListener {
public:
    explicit AppMetricaReporter(AppMetricaService& service) : m_service(service) { }

    // `kochava`, when started, gives the user profile id; may be null.
    void setup(bool firstRun, KochavaTracker* kochava);
    bool processEvent(Event* event) override;

    bool active() const { return m_active; }

private:
    void report(const std::string& name, const AppMetricaService::Params& params, const std::string& failure);
    void reportNewElements();

    AppMetricaService& m_service;
    bool m_active = false;
};
