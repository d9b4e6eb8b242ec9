#pragma once

#include "online/SocialHandler.h"
#include "social/TwitterService.h"

#include <string>

// The Twitter member of the social handlers: shares through the tweet sheet, connects through
// the account store and checks whether the player follows the game's account. Every
// completion of the service is carried to the main thread before it touches the game, and
// every path of share, connect and the follow check ends in exactly one finish().
class TwitterHandler : public SocialHandler {
public:
    static constexpr const char* kNetwork = "twitter";
    // The flag in the outside settings store that survives restarts.
    static constexpr const char* kConnectedKey = "TwitterConnected";

    // The platform's facilities; without one every request ends at once.
    static void setService(TwitterService* service);
    static TwitterService* service();

    void start() override;
    void share() override;
    void connect() override;
    // Clears the flag and answers the callback at once; not queued, so no finish().
    void logout(SocialCallback callback) override;
    void onLoginSucceeded() override;
    // Posts "event_social_net_connection_fail" with "twitter", then finishes.
    void onLoginFailed() override;
    bool isConnected() override;
    std::string getUserId() override;

private:
    void checkFollow();
    void afterFirstAccess(bool granted);
    void afterSecondAccess(TwitterService::AccessRequest kind, bool granted, const std::string& reason);
    void lookUpFollow();
    void afterFollowAnswer(const std::optional<std::string>& data, const std::string& error);
    static void setConnected(bool connected);

    std::string m_userName;
};
