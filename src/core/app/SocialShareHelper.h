#pragma once

#include <functional>
#include <string>

// One post to a social network: the action is always "share".
struct ShareInfo {
    std::string network;
    std::string message;
    std::string pictureLink;
    std::string postLink;
    std::string action = "share";
};

// Posts to social networks, one request at a time in request order. The installed helper
// is the host's; without one, every network is unconnected and a post is logged as not
// available and reported failed.
class SocialShareHelper {
public:
    // Called once with whether the post went out.
    using Completion = std::function<void(bool posted)>;

    virtual ~SocialShareHelper() = default;

    // The installed helper (not owned), else the host default; never null.
    static SocialShareHelper& instance();
    static void setInstance(SocialShareHelper* helper);

    // Queues the post with the handler of its network.
    virtual void perform(const ShareInfo& info, Completion done);
    // The handler registered for the network reports itself connected.
    virtual bool isConnected(const std::string& network) { return false; }
    // The link of the element's icon picture; empty without a picture server.
    virtual std::string elementIconUrl(const std::string& element) { return {}; }
    // The link of a share post; empty without a game server.
    virtual std::string buildSharePostUrl() { return {}; }
};
