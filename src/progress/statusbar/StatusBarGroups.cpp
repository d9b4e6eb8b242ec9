#include "progress/statusbar/StatusBarGroups.h"

#include "core/text/OfUtils.h"
#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/statusbar/FlashTimer.h"

#include <string>

FlashTimer& BaseStatusBarGroups::sharedFlashTimer()
{
    static FlashTimer timer;
    return timer;
}

void StatusBarGroups::updateCount()
{
    if (getValueLabel() == nullptr)
        return;
    GameFlow* flow = ProgressServices::instance().getGameFlow();
    if (flow == nullptr || flow->getCurrentGame() == nullptr) {
        clearValue();
        return;
    }
    // The game's own groups, as the elements counter beside it counts its own elements: the
    // chain's union made "10 of 10" out of reach in a garden of 7 groups, and "5 of 10" in a
    // garden whose board holds 2.
    const Game* game = flow->getCurrentGame();
    setCounts(static_cast<std::int64_t>(game->getOpenedGroups().size()), game->getVisibleGroups().size());
    ofLog(OF_VERBOSE, "groups counter of %s: %zu of %zu", flow->getCurrentGameName().c_str(),
          game->getOpenedGroups().size(), game->getVisibleGroups().size());
}
