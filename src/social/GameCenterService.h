#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The platform's achievements and leaderboards service as GameCenterManager uses it. Its
// answers may come on threads of its own.
class GameCenterService {
public:
    // Empty when the player is signed in, else the service's error text.
    using AuthenticateCallback = std::function<void(const std::string& error)>;

    virtual ~GameCenterService() = default;

    virtual void authenticate(AuthenticateCallback callback) = 0;
    virtual void reportScore(std::int64_t score, const std::string& category) = 0;
    // False when the service makes no achievement for the identifier.
    virtual bool reportAchievement(const std::string& identifier, double percent, bool banner) = 0;
    // No category shows the default leaderboard.
    virtual void showLeaderboard(const std::optional<std::string>& category) = 0;
    virtual void showAchievements() = 0;
    // Whether the service exists at all; the Device's leaderboard and achievement answers follow it.
    virtual bool isAvailable() const = 0;
};
