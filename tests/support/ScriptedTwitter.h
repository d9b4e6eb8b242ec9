#pragma once

#include "social/TwitterService.h"

#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

// The platform's Twitter facilities as a test scripts them: an account store (or none), the
// answers of the access requests in order (granted when none is left), the accounts, the
// friendship answer and the tweet sheet's result. Answers come at once, or from a thread of
// their own when `onThread` is set (the test joins it with joinThreads). Records every call.
class ScriptedTwitter : public TwitterService {
public:
    struct Access {
        bool granted = true;
        std::string reason;
    };

    ~ScriptedTwitter() override { joinThreads(); }

    bool hasAccountStore() override { return store; }
    AccessRequest accessRequest() override { return kind; }
    void requestAccess(AccessRequest requested, AccessCallback callback) override
    {
        requests.push_back(requested);
        Access answer;
        if (!accessAnswers.empty()) {
            answer = accessAnswers.front();
            accessAnswers.pop_front();
        }
        deliver([callback, answer] { callback(answer.granted, answer.reason); });
    }
    std::vector<std::string> accounts() override { return names; }
    void lookupFriendship(const std::string& account, const std::string& target, AnswerCallback callback) override
    {
        lookups.emplace_back(account, target);
        deliver([this, callback] { callback(answerData, answerError); });
    }
    void showTweetSheet(const std::string& text, const std::string& link, SheetCallback callback) override
    {
        sheets.emplace_back(text, link);
        deliver([this, callback] { callback(sheetResult); });
    }
    void closeTweetSheet() override { ++closes; }

    void joinThreads()
    {
        for (std::thread& thread : threads)
            thread.join();
        threads.clear();
    }

    bool store = true;
    AccessRequest kind = AccessRequest::WithOptions;
    std::deque<Access> accessAnswers;
    std::vector<std::string> names = {"player"};
    std::optional<std::string> answerData;
    std::string answerError;
    int sheetResult = 1;
    bool onThread = false;

    std::vector<AccessRequest> requests;
    std::vector<std::pair<std::string, std::string>> lookups;
    std::vector<std::pair<std::string, std::string>> sheets;
    int closes = 0;

private:
    template <class Task> void deliver(Task task)
    {
        if (onThread)
            threads.emplace_back(std::move(task));
        else
            task();
    }

    std::vector<std::thread> threads;
};

} // namespace testsupport
