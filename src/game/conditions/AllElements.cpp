/*
 * Compares the sizes of the current game's opened and visible element maps; fails without a game.
 */
#include "game/conditions/AllElements.h"

#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

bool AllElements::check()
{
    const Game* game = currentGame();
    return game != nullptr && game->getOpenedElements().size() == game->getVisibleElements().size();
}

} // namespace Conditions
