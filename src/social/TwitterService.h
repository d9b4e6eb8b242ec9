#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The platform's Twitter facilities as TwitterHandler uses them: the account store, the tweet
// sheet and signed requests. Completions may come on threads of the platform's own.
class TwitterService {
public:
    // Which access request the account store offers; the options-based one is preferred.
    enum class AccessRequest { None, Older, WithOptions };
    // The error's failure reason ("" when none).
    using AccessCallback = std::function<void(bool granted, const std::string& reason)>;
    // 1 means done, anything else cancelled.
    using SheetCallback = std::function<void(int result)>;
    // No data when nothing came back; the error's description ("" when none).
    using AnswerCallback = std::function<void(std::optional<std::string> data, const std::string& error)>;

    virtual ~TwitterService() = default;

    virtual bool hasAccountStore() = 0;
    virtual AccessRequest accessRequest() = 0;
    virtual void requestAccess(AccessRequest kind, AccessCallback callback) = 0;
    // The user names of the Twitter accounts on the device, first one first.
    virtual std::vector<std::string> accounts() = 0;
    // GET of the friendship lookup, signed with the account.
    virtual void lookupFriendship(const std::string& account, const std::string& target, AnswerCallback callback) = 0;
    virtual void showTweetSheet(const std::string& text, const std::string& link, SheetCallback callback) = 0;
    virtual void closeTweetSheet() = 0;
};
