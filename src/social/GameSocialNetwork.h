#pragma once

#include "core/events/EventListener.h"

#include <cstdint>
#include <string>

// The router of the platform's achievements and leaderboards service: it listens to the game's
// achievement and leaderboard events and turns them into the four operations a platform
// implements. It never consumes an event.
class GameSocialNetwork : public EventListener {
public:
    GameSocialNetwork();

    bool processEvent(Event* event) override;

    virtual void update() { }
    // The base answers signed in, so the game never offers another sign-in of its own.
    virtual bool isSignedIn() { return true; }
    // "event_gamecenter_connect" without a JSON parameter.
    virtual void signIn(Event*) { }

    virtual void reportAchievement(const std::string& id, float percent) = 0;
    virtual void reportScore(std::int64_t score, const std::string& category) = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboard(const std::string& category) = 0;

    // The leaderboard of a game name: the falling and the matching game have numbered ones.
    static std::string leaderboardCategory(const std::string& name);
};
