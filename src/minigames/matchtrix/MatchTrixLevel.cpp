/*
 * Holds the rules of the falling game's levels: the level table, which level is current, how a
 * saved position is restored, and how hard the game is. Progress lives only in the `completed`
 * flags, so the current level and survival are worked out from them on each call. The difficulty
 * is the average of four shares, held under the level's factor.
 */
#include "minigames/matchtrix/MatchTrixLevel.h"

#include "core/localization/Localization.h"

#include <algorithm>

namespace {

constexpr float kFullTime = 180.0f;

} // namespace

std::vector<MatchTrixLevel> buildMatchTrixLevels(int visibleCount)
{
    std::vector<MatchTrixLevel> levels(3);
    levels[0].name = "1";
    levels[0].threshold = 10;
    levels[0].factor = 0.3f;
    levels[1].name = "2";
    levels[1].threshold = 40;
    levels[1].info = Localization::translate("MT_LVL_02_INFO");
    levels[2].name = "3";
    levels[2].threshold = visibleCount;
    levels[2].info = Localization::translate("MT_LVL_03_INFO");
    return levels;
}

// The result points into `levels`, so it can be compared with &levels.back() but must not be kept
// across a change of the vector.
const MatchTrixLevel* currentMatchTrixLevel(const std::vector<MatchTrixLevel>& levels)
{
    for (const MatchTrixLevel& level : levels)
        if (!level.completed)
            return &level;
    return levels.empty() ? nullptr : &levels.back();
}

bool isMatchTrixSurvival(const std::vector<MatchTrixLevel>& levels)
{
    return std::all_of(levels.begin(), levels.end(), [](const MatchTrixLevel& level) { return level.completed; });
}

void applySavedMatchTrixLevel(std::vector<MatchTrixLevel>& levels, const std::string& name, bool survival)
{
    const auto named =
        std::find_if(levels.begin(), levels.end(), [&name](const MatchTrixLevel& level) { return level.name == name; });
    for (auto it = levels.begin(); it != levels.end(); ++it)
        it->completed = survival || named == levels.end() || it < named;
}

// On level "2", 90 s, 20 finds, 2 drops in a window of 5 and a free share of 0.7 give (0.5 + 0.5 +
// 0.8 + 0.7) / 4 = 0.625.
float matchTrixDifficulty(const MatchTrixLevel& level, const MatchTrixDifficultyInput& input)
{
    const float timeShare = std::clamp(input.playedTime / kFullTime, 0.0f, 1.0f);
    // Not clamped: a level passed by many finds is as hard as its factor allows.
    const float foundShare =
        level.threshold != 0 ? static_cast<float>(input.foundCount) / static_cast<float>(level.threshold) : 1.0f;
    const float dropShare = input.windowLength > 0.0f ? 2.0f * input.previousDrops / input.windowLength : 0.0f;
    const float freeShare = std::clamp(input.freeShare, 0.0f, 1.0f);
    return std::min(level.factor, (timeShare + foundShare + dropShare + freeShare) / 4.0f);
}
