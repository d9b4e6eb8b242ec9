#pragma once

#include "social/analytics/KochavaService.h"

#include <string>

// The second attribution service: started only when the bundle holds "KochavaKey".
class KochavaTracker {
public:
    explicit KochavaTracker(KochavaService& service) : m_service(service) { }

    void start();
    bool isStarted() const { return m_started; }
    std::string getDeviceId() { return m_service.deviceId(); }

private:
    KochavaService& m_service;
    bool m_started = false;
};
