#pragma once

#include <string>

// Receives the game server's answers from Networking, on the main thread.
class NetworkingDelegate {
public:
    virtual ~NetworkingDelegate() = default;

    // The remote configuration: "key value" lines, as in the configuration files.
    virtual void onConfigReceived(const std::string& text) = 0;
    // The featured-banner answer (banner XML).
    virtual void onFeaturedReceived(const std::string& answer) = 0;
};
