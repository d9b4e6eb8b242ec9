#pragma once

#include "social/GameCenterService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The achievements and leaderboards service as a test scripts it: the next sign-in answer
// (signed in, or an error text), given at once or held until `answer`. Records every call.
class ScriptedGameCenter : public GameCenterService {
public:
    void authenticate(AuthenticateCallback callback) override
    {
        ++authentications;
        if (hold)
            held = std::move(callback);
        else
            callback(error);
    }
    // Gives the held sign-in its answer.
    void answer(const std::string& answerError)
    {
        if (held)
            std::exchange(held, nullptr)(answerError);
    }
    void reportScore(std::int64_t score, const std::string& category) override { scores.emplace_back(score, category); }
    bool reportAchievement(const std::string& identifier, double percent, bool banner) override
    {
        achievements.push_back({identifier, percent, banner});
        return true;
    }
    void showLeaderboard(const std::optional<std::string>& category) override { leaderboards.push_back(category); }
    void showAchievements() override { ++achievementScreens; }
    bool isAvailable() const override { return available; }

    struct Report {
        std::string identifier;
        double percent = 0;
        bool banner = false;
    };

    std::string error;
    bool hold = false;
    bool available = true;
    int authentications = 0;
    std::vector<std::pair<std::int64_t, std::string>> scores;
    std::vector<Report> achievements;
    std::vector<std::optional<std::string>> leaderboards;
    int achievementScreens = 0;

private:
    AuthenticateCallback held;
};

} // namespace testsupport
