/*
 * Chooses an achievement's picture; the static string lets icon() return a reference to the lock
 * path too.
 */
#include "achievements/Achievement.h"

const std::string& Achievement::icon() const
{
    static const std::string locked = kLockedIcon;
    return done ? image : locked;
}
