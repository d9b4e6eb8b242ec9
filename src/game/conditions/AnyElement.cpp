/*
 * Asks the current game about the listed names in turn and stops at the first available one; an
 * empty list fails.
 */
#include "game/conditions/AnyElement.h"

#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

bool AnyElement::check()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return false;
    for (const std::string& name : m_elements) {
        if (game->isElementAvailable(name))
            return true;
    }
    return false;
}

} // namespace Conditions
