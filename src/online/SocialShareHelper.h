#pragma once

#include "online/ShareInfo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class LogicReactionInfo;
class SocialHandler;

// Everything the game sends to a social network: one queue of requests for all networks,
// each run by the handler registered in the object factory under its network's name, one at
// a time in the order they came. A network without a handler takes requests and does nothing
// with them. Also builds the game's posts: the open graph actions, the score, the share of
// one reaction, and the picture URL of an element. Requests come on the main thread; the
// mutex guards the active handler and the waiting list only.
class SocialShareHelper {
public:
    // Texts sent are cut to this many bytes, at a whole UTF-8 character.
    static constexpr std::size_t kMaxTextBytes = 511;

    // The one share helper, made on first use and never destroyed.
    static SocialShareHelper& instance();

    SocialShareHelper(const SocialShareHelper&) = delete;
    SocialShareHelper& operator=(const SocialShareHelper&) = delete;

    // Queues the request with a new handler of its network; nothing (and no callback) when
    // the network has no handler.
    void perform(const ShareInfo& info, SocialCallback callback = {});
    // Starts the handler at once when none is active; otherwise it waits its turn.
    void enqueue(std::unique_ptr<SocialHandler> handler);
    // The handler's work is over: it is deleted and the next waiting one starts.
    void handlerFinished(SocialHandler* handler);

    // A "connect" request for the network.
    void connect(const std::string& network, SocialCallback callback);
    // The network's handler logs out, outside the queue.
    void callHandler(const std::string& network, SocialCallback callback);
    // A handler is registered for the network.
    bool hasHandler(const std::string& network) const;
    bool isConnected(const std::string& network);
    std::string getUserId(const std::string& network);

    // The handler at work, and how many wait behind it.
    const SocialHandler* activeHandler();
    std::size_t waitingCount();

    // The picture of an element on the banner host, in the player's language.
    std::string elementIconUrl(const std::string& element);

    // The open graph actions, on "facebook" without callback.
    void postDiscoveredElement(const std::string& element);
    void postCreatedArtifact(const std::string& artifactId);
    // kind "episode", "puzzle" or "quest".
    void postCompleted(const std::string& kind, const std::string& id);
    void postAchievement(const std::string& achievementId);
    void postScore(std::uint64_t score);
    // Shares one reaction on the network with its localized texts, without callback.
    void share(const std::string& network, const LogicReactionInfo& reaction);

private:
    SocialShareHelper() = default;
    ~SocialShareHelper() = default;

    void postOpenGraph(const std::string& action, const std::string& member, const std::string& kind,
                       const std::string& id);

    std::mutex m_mutex;
    std::unique_ptr<SocialHandler> m_active;
    std::deque<std::unique_ptr<SocialHandler>> m_waiting;
};
