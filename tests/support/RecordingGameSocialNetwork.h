/*
 * Keeps the arguments of reports and leaderboard requests in lists, in call order, and counts
 * sign-ins and achievement screens, so a test can read the public fields afterwards. Nothing is
 * passed on to the base class.
 */
#pragma once

#include "social/GameSocialNetwork.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The achievements and leaderboards router over no service: records each operation it is asked for.
class RecordingGameSocialNetwork : public GameSocialNetwork {
public:
    // The event is neither stored nor answered; only the count changes.
    void signIn(Event*) override { ++signIns; }
    void reportAchievement(const std::string& id, float percent) override { achievements.emplace_back(id, percent); }
    void reportScore(std::int64_t score, const std::string& category) override { scores.emplace_back(score, category); }
    void showAchievements() override { ++achievementScreens; }
    void showLeaderboard(const std::string& category) override { leaderboards.push_back(category); }

    std::vector<std::pair<std::string, float>> achievements;
    std::vector<std::pair<std::int64_t, std::string>> scores;
    std::vector<std::string> leaderboards;
    int achievementScreens = 0;
    int signIns = 0;
};

} // namespace testsupport
