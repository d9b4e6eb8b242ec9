#pragma once

#include <functional>
#include <string>
#include <utility>

// One request to a social network. Every field is empty in a default request.
struct ShareInfo {
    ShareInfo() = default;
    // Action "connect" for true, "disconnect" for false.
    ShareInfo(std::string network, bool connect);
    // Action "share". A text literal is a text, not a connect flag.
    ShareInfo(std::string network, std::string text);
    ShareInfo(std::string network, const char* text) : ShareInfo(std::move(network), std::string(text)) { }
    ShareInfo(std::string network, std::string text, std::string picture, std::string link);

    // Overwrites these four fields and keeps the others.
    void set(std::string network, std::string action, std::string text, std::string link);

    // "facebook", "twitter", "googleplus" or "ms_share".
    std::string network;
    // The message; for action "opengraph" the JSON of the action.
    std::string text;
    // URL of the post's picture.
    std::string picture;
    // URL of the post's link; for "check_like" the page to check.
    std::string link;
    // "share", "connect", "disconnect", "opengraph", "score", "check_like", "check_follow".
    std::string action;
    // The score of action "score"; "true" or "false" after "check_like".
    std::string result;
    // The caller's own text, carried to the callback unchanged.
    std::string tag;
};

// Called when a request is over: error 0 is success (the message empty, or "disconnected"
// after a log-out), 1 failure with its message.
using SocialCallback = std::function<void(const ShareInfo& info, int error, const std::string& message)>;
