#pragma once

#include "social/FacebookLoginService.h"

#include <string>

class SocialHandler;

// Runs the Facebook log-in for the Facebook social handler and keeps the token of the last
// log-in in the settings ("social_net_FaceBookToken", which the host keeps out of the
// configuration file and the archives). The result reaches the handler on the main thread.
class FacebookHelper {
public:
    explicit FacebookHelper(FacebookLoginService& service) : m_service(service) { }

    // The URL scheme suffix: the bundle's "FBUrlSuffix" as it is, else the lower-case joining
    // of the short game id, the platform cut before "_DEV" and the game type name.
    static std::string urlSchemeSuffix(const std::string& bundleSuffix, const std::string& platform,
                                       const std::string& shortGameId, const std::string& gameTypeName);

    // An error or a cancel empties the token and calls the handler's onLoginFailed; a log-in
    // stores the token and calls onLoginSucceeded.
    void connectWithHandler(SocialHandler* handler);

private:
    FacebookLoginService& m_service;
};
