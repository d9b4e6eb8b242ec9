#include "progress/statusbar/StatusBarElements.h"

#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/statusbar/FlashTimer.h"

FlashTimer& BaseStatusBarElements::sharedFlashTimer()
{
    static FlashTimer timer;
    return timer;
}

void StatusBarElements::updateCount()
{
    if (getValueLabel() == nullptr)
        return;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (flow == nullptr || flow->getCurrentGame() == nullptr) {
        clearValue();
        return;
    }
    // The game's own count, as its page on the play menu shows it: counting the whole chain
    // here made "5 of 73" on the screen of a garden whose page says "5 of 40".
    const Game* game = flow->getCurrentGame();
    setCounts(game->getOpenedElements().size(), game->getVisibleElements().size());
    ofLog(OF_VERBOSE, "elements counter of %s: %zu of %zu", flow->getCurrentGameName().c_str(),
          game->getOpenedElements().size(), game->getVisibleElements().size());
}
