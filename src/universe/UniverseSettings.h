#pragma once

#include "core/time/ZTime.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class Config;

// What the ways into the universe read of the application: its configuration, the time of
// the last frame and the player's progress.
namespace universe {

// Answers in place of the application's (tests); an empty member keeps the application's.
struct Sources {
    Config* config = nullptr;
    std::function<std::int64_t()> now;
    std::function<std::size_t()> openedElements;
};
void setSources(Sources sources);

// The application's configuration; null without an application.
Config* config();
// Application::getLastUpdateTime; the core clock without an application.
std::int64_t lastUpdateTime();
// The number of distinct element names opened in any game; 0 without a game flow.
std::size_t openedElementCount();
// A random duration between the two numbers ("%ld %ld") of the key, in seconds; 0 when the
// pair does not read.
ZTime randomDuration(const std::string& key);
// Enough elements opened for the universe to be offered ("social_net_universe_show_with").
bool progressReached();

} // namespace universe
