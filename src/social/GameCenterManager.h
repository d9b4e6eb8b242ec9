#pragma once

#include "social/GameCenterService.h"

#include <atomic>
#include <cstdint>
#include <string>

// Talks to the platform's achievements and leaderboards service: reports go out only while
// the last sign-in answer said signed in; the screens are shown regardless.
class GameCenterManager {
public:
    // `service` outlives the manager.
    explicit GameCenterManager(GameCenterService& service) : m_service(service) { }

    // Signed out until the service answers; the answer may come on any thread.
    void authenticateLocalPlayer();
    void authenticateHandler(const std::string& error) { m_signedIn = error.empty(); }
    void reportScore(std::int64_t score, const std::string& category);
    void reportAchievement(const std::string& identifier, float percent, bool banner = false);
    // An empty category sets none.
    void showLeaderboards(const std::string& category);
    void showAchievements();

    bool gcSuccess() const { return m_signedIn; }
    bool serviceAvailable() const { return m_service.isAvailable(); }

private:
    GameCenterService& m_service;
    std::atomic<bool> m_signedIn = false;
};
