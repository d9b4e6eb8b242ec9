#pragma once

#include <string>
#include <vector>

// One level of the falling game: the found count that completes it, the difficulty it is held
// under, and the news shown when it is reached.
struct MatchTrixLevel {
    std::string name;
    int threshold = 0;
    float factor = 1.0f;
    std::string info;
    bool completed = false;
};

// The level table of a game with `visibleCount` elements: "1" at 10 found (held at 0.3), "2"
// at 40, "3" at every element. Texts from the localization, else their keys.
std::vector<MatchTrixLevel> buildMatchTrixLevels(int visibleCount);
// The first level not completed; the last when all are (survival); null for an empty table.
const MatchTrixLevel* currentMatchTrixLevel(const std::vector<MatchTrixLevel>& levels);
bool isMatchTrixSurvival(const std::vector<MatchTrixLevel>& levels);
// The saved level flags: survival completes every level; otherwise the levels before the
// named one are completed, it and the later ones not; an unknown name completes every level.
void applySavedMatchTrixLevel(std::vector<MatchTrixLevel>& levels, const std::string& name, bool survival);

// What the difficulty is made of, each share as the game measures it.
struct MatchTrixDifficultyInput {
    float playedTime = 0.0f; // s on the current level
    int foundCount = 0;
    float previousDrops = 0.0f; // drops in the last full window
    float windowLength = 5.0f;
    float freeShare = 1.0f; // free cells from the top over all cells
};
// min(factor, (time share + found share + drop share + free share) / 4).
float matchTrixDifficulty(const MatchTrixLevel& level, const MatchTrixDifficultyInput& input);
