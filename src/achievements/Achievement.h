#pragma once

#include "core/events/Event.h"

#include <cstdint>
#include <string>

// One achievement of "data/achievements.xml" with the player's progress on it. The fields
// travel with "event_achievement", whose listeners read them directly.
struct Achievement {
    static constexpr char kLockedIcon[] = "/achievements/lock_achievement.png";

    virtual ~Achievement() = default;

    // The picture for lists and notices: its own once done, the lock before.
    const std::string& icon() const;

    bool done = false;
    // The unlock was announced to the player (its notice made).
    bool animationComplete = false;
    std::int32_t points = 0;
    // Text keys.
    std::string name;
    std::string desc;
    // The id: the manager's key, the platform's achievement id and the social action's id.
    std::string openfeintid;
    std::string image;
    float percentComplete = 100.0f;
    // Seconds left of a delayed unlock; 0 while none is pending.
    std::int32_t dt = 0;
};

template <> struct EventParamTraits<Achievement> {
    static constexpr EventParamKind kind = EventParamKind::Achievement;
};
