#pragma once

#include <map>
#include <string>

// Receives the game server's answers from Networking, on the main thread.
class NetworkingDelegate {
public:
    virtual ~NetworkingDelegate() = default;

    // The remote configuration, read off the frame into the values the server may set
    // (readServerConfig); none after a failed fetch.
    virtual void onConfigReceived(const std::map<std::string, std::string>& values) = 0;
    // The featured-banner answer (banner XML).
    virtual void onFeaturedReceived(const std::string& answer) = 0;
};
