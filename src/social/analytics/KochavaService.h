#pragma once

#include <string>

// The second attribution library (the Kochava tracker) as KochavaTracker uses it.
class KochavaService {
public:
    virtual ~KochavaService() = default;

    virtual void start(const std::string& appGuid) = 0;
    virtual std::string deviceId() = 0;
};
