#pragma once

#include "linux/AbsentServiceNotice.h"
#include "social/GameCenterService.h"

namespace host {

// The host has no achievements and leaderboards service: every sign-in answers signed out,
// so reports are dropped; the first sign-in or screen logs once that it is not available.
class HostGameCenter : public GameCenterService {
public:
    static constexpr const char* kAbsent = "Game Center is not available on this host";

    void authenticate(AuthenticateCallback callback) override;
    void reportScore(std::int64_t score, const std::string& category) override;
    bool reportAchievement(const std::string& identifier, double percent, bool banner) override;
    void showLeaderboard(const std::optional<std::string>& category) override;
    void showAchievements() override;
    bool isAvailable() const override { return false; }

private:
    AbsentServiceNotice m_notice{kAbsent};
};

} // namespace host
