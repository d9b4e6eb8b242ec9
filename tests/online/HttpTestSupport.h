#pragma once

#include "online/ofxHttpEventListener.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Records the answers it hears, in order.
class RecordingListener : public ofxHttpEventListener {
public:
    struct Heard {
        bool error = false;
        ofxHttpResponse response;
    };
    void newResponse(const ofxHttpResponse& response) override { heard.push_back({false, response}); }
    void newError(const ofxHttpResponse& response) override { heard.push_back({true, response}); }
    std::vector<Heard> heard;
};

// Runs the frame's part of the request object until the condition holds or the time is up.
inline bool pumpUntil(ofxHttpUtils& http, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::milliseconds(5000))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        http.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
