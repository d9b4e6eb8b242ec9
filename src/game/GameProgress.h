#pragma once

#include <cstdint>

// Distinct elements the player has opened in the main games, the quests and the puzzles.
struct GameProgress {
    std::uint32_t mainElements = 0;
    std::uint32_t questElements = 0;
    std::uint32_t puzzleElements = 0;

    bool operator==(const GameProgress&) const = default;
};
