/*
 * Works out a whole percentage and picks the text key of the start-over question.
 */
#include "progress/ProgressText.h"

#include "core/app/Application.h"
#include "core/localization/Localization.h"
#include "game/GameFlow.h"
#include "game/GamePackages.h"
#include "game/LogicEpisode.h"

std::uint32_t progressPercent(std::uint32_t found, std::uint32_t total)
{
    // Widened to 64 bits because 50,000,000 × 100 no longer fits in 32. The division rounds down:
    // 2 of 3 gives 66.
    return total != 0 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(found) * 100u / total) : 0u;
}

std::string resetConfirmKey(const GameFlow* flow, const std::string& game, const std::string& key)
{
    if (flow == nullptr)
        return key;
    const LogicEpisode* episode = flow->getGamePackages().findEpisode(game);
    // The other question needs a known episode, a named source and a source game that exists.
    if (episode == nullptr || episode->getInheritProgress().empty() ||
        flow->getGame(episode->getInheritProgress()) == nullptr)
        return key;
    return key + "_INHERIT";
}
