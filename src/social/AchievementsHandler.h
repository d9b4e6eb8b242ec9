#pragma once

#include "social/GameCenterManager.h"
#include "social/GameSocialNetwork.h"

#include <map>
#include <string>

// The game's achievements and leaderboards on the platform's service: achievement ids are
// translated through "data/achievements.plist" and every call goes to the manager.
class AchievementsHandler : public GameSocialNetwork {
public:
    static constexpr const char* kTableFile = "data/achievements.plist";

    // Reads the table once; without it every id is reported under "grp." and itself.
    explicit AchievementsHandler(GameCenterManager& manager);

    // The service's identifier of an id: the table's value when it begins with "grp.", else
    // "grp." followed by the id.
    std::string gameCenterId(const std::string& id) const;

    void reportAchievement(const std::string& id, float percent) override;
    void reportScore(std::int64_t score, const std::string& category) override;
    void showAchievements() override;
    void showLeaderboard(const std::string& category) override;

    GameCenterManager& manager() { return m_manager; }

private:
    GameCenterManager& m_manager;
    std::map<std::string, std::string> m_ids;
};
