/*
 * Looks up each listed name's record in the current game until one has a count; names without a
 * record are passed over.
 */
#include "game/conditions/AnyElementReaction.h"

#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

bool AnyElementReaction::check()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return false;
    for (const std::string& name : m_elements) {
        const Game::ElementInfo* record = game->findElement(name);
        if (record != nullptr && record->hasCount())
            return true;
    }
    return false;
}

} // namespace Conditions
