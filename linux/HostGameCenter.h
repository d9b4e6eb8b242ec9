#pragma once

#include "social/GameCenterService.h"

namespace host {

// The host has no achievements and leaderboards service: every sign-in answers signed out,
// so reports are dropped; the first sign-in or screen logs once that it is not available.
class HostGameCenter : public GameCenterService {
public:
    void authenticate(AuthenticateCallback callback) override;
    void reportScore(std::int64_t score, const std::string& category) override;
    bool reportAchievement(const std::string& identifier, double percent, bool banner) override;
    void showLeaderboard(const std::optional<std::string>& category) override;
    void showAchievements() override;
    bool isAvailable() const override { return false; }

private:
    void logAbsent();

    bool m_logged = false;
};

} // namespace host
