/*
 * Reads and raises the best score stored in a game's properties, and adds points to a score within
 * the 32-bit range.
 */
#include "minigames/matchtrix/MiniGameBestScore.h"

#include "game/Game.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {
constexpr const char* kBestScore = "bestScore";
}

std::int32_t MiniGameBestScore::of(const Game* game)
{
    if (game == nullptr)
        return 0;
    return std::max<std::int32_t>(game->getInt(kBestScore, 0), Game::getSocialScore(game));
}

void MiniGameBestScore::record(Game* game, std::int32_t score)
{
    // An equal score is not written again.
    if (game == nullptr || score <= game->getInt(kBestScore, 0))
        return;
    game->setProperty(kBestScore, std::to_string(score));
}

std::int32_t MiniGameBestScore::addSaturated(std::int32_t score, std::int64_t points)
{
    // Summed in 64 bits first: 2147483647 + 1 gives 2147483648, which the clamp brings back to
    // 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(score) + points;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
