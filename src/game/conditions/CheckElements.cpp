/*
 * Both methods run the same tally over the listed names of the current game, so the result of
 * check() and the progress text agree.
 */
#include "game/conditions/CheckElements.h"

#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

namespace {

struct Tally {
    int available = 0;
    int counted = 0;
};

Tally tally(const Game& game, const std::vector<std::string>& names)
{
    Tally result;
    for (const std::string& name : names) {
        const Game::ElementInfo* record = game.findElement(name);
        // Left out of both numbers: of three names with one undefined and one available, the text
        // is "1/2".
        if (record == nullptr || (record->isAdult() && game.hidesAdultElements()))
            continue;
        ++result.counted;
        if (game.isElementAvailable(name))
            ++result.available;
    }
    return result;
}

} // namespace

bool CheckElements::check()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return false;
    const Tally result = tally(*game, m_elements);
    // Also true at 0 of 0, when no listed name is counted.
    return result.available == result.counted;
}

std::string CheckElements::getProgressText()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return {};
    const Tally result = tally(*game, m_elements);
    return ofFormatString("%d/%d", result.available, result.counted);
}

} // namespace Conditions
