/*
 * Turns the difficulty into a step duration and a hint radius by linear interpolation, and picks
 * the column for a new element from the free depths. The results are held between the easy and
 * hard values, whichever of the two is larger.
 */
#include "minigames/matchtrix/MatchTrixPacing.h"

#include "core/text/OfUtils.h"
#include "core/time/Random.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFullColumn = 3;
constexpr int kNearlyFull = 3;

} // namespace

float matchTrixStepDuration(float difficulty, float easy, float hard)
{
    const float value = easy + difficulty * (hard - easy);
    return std::clamp(value, std::min(easy, hard), std::max(easy, hard));
}

int matchTrixHintRadius(float difficulty, int easy, int hard)
{
    const float value = static_cast<float>(easy) + difficulty * static_cast<float>(hard - easy);
    const int whole = std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e6f, 1e6f)) : easy;
    return std::clamp(whole, std::min(easy, hard), std::max(easy, hard));
}

float matchTrixUnitRandom()
{
    return static_cast<float>(static_cast<double>(Random::next()) / (static_cast<double>(Random::kMax) + 1.0));
}

// Depths of 2, 6, 6 and 4 give column 1 or 2, since the first column is nearly full and those two
// are the deepest.
int chooseMatchTrixSpawnColumn(const std::vector<int>& depths, int height)
{
    const int width = static_cast<int>(depths.size());
    if (width == 0)
        return 0;
    const int maxDepth = *std::max_element(depths.begin(), depths.end());
    // Held below the height, so a field of three rows uses the deepest columns even when it is
    // empty: its depth of 3 counts as 2.
    const int minDepth = std::min(*std::min_element(depths.begin(), depths.end()), height - 1);
    if (maxDepth == 0) {
        // Every column is blocked at the top: the game ends on this cell.
        if (width <= kFullColumn)
            ofLog(OF_NOTICE, "Falling game: a field %d wide ends on its last column.", width);
        return std::min(kFullColumn, width - 1);
    }
    if (minDepth < kNearlyFull) {
        std::vector<int> deepest;
        for (int column = 0; column < width; ++column)
            if (depths[static_cast<std::size_t>(column)] == maxDepth)
                deepest.push_back(column);
        return deepest[Random::below(static_cast<std::uint32_t>(deepest.size()))];
    }
    return static_cast<int>(Random::below(static_cast<std::uint32_t>(width)));
}
