#pragma once

#include <cstdint>

// Distinct elements the player has opened in the main games, the quests and the puzzles.
// Cloud saves also use it for the copy in the cloud: -1, -1, -1 there means unknown (no
// connection) and 0, 0, 0 that the cloud holds no copy.
struct GameProgress {
    std::int32_t mainElements = 0;
    std::int32_t questElements = 0;
    std::int32_t puzzleElements = 0;

    GameProgress() = default;
    GameProgress(std::int32_t main, std::int32_t quests, std::int32_t puzzles)
        : mainElements(main), questElements(quests), puzzleElements(puzzles)
    {
    }

    std::int32_t getMain() const { return mainElements; }
    std::int32_t getQuests() const { return questElements; }
    std::int32_t getPuzzles() const { return puzzleElements; }
    void setMain(std::int32_t count) { mainElements = count; }
    void setQuests(std::int32_t count) { questElements = count; }
    void setPuzzles(std::int32_t count) { puzzleElements = count; }

    bool operator==(const GameProgress&) const = default;
};
