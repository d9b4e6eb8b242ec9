/*
 * Counts the Quest elements among the current game's visible ones and how many of them are
 * available. check() and the progress text each count afresh through the same helper, so they
 * agree.
 */
#include "game/conditions/QuestElements.h"

#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

#include <utility>

namespace Conditions {

namespace {

// (available, total) over the visible Quest elements.
std::pair<int, int> countQuestElements(const Game& game)
{
    int available = 0;
    int total = 0;
    for (const auto& [name, record] : game.getVisibleElements()) {
        // Other elements enter neither number: with 40 visible elements, 5 of them Quest and 2 of
        // those available, the text is "2/5".
        if (!record->isQuest())
            continue;
        ++total;
        if (game.isElementAvailable(name))
            ++available;
    }
    return {available, total};
}

} // namespace

bool QuestElements::check()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return false;
    const auto [available, total] = countQuestElements(*game);
    return available == total;
}

std::string QuestElements::getProgressText()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return {};
    const auto [available, total] = countQuestElements(*game);
    return ofFormatString("%d/%d", available, total);
}

} // namespace Conditions
