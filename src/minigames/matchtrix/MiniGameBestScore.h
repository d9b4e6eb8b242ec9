#pragma once

#include <cstdint>

class Game;

// The best score a mini-game has reached, kept in its game's property "bestScore" beside the
// run's own save, so that a game over (which starts again from a lower score) never lowers it.
class MiniGameBestScore {
public:
    // The larger of the kept best and the saved run's score; 0 for no game.
    static std::int32_t of(const Game* game);
    // Keeps the score when it beats the best so far.
    static void record(Game* game, std::int32_t score);
    // Adds points to a score, stopping at the largest value instead of wrapping to a negative one.
    static std::int32_t addSaturated(std::int32_t score, std::int64_t points);
};
