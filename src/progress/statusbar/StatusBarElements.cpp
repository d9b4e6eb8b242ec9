#include "progress/statusbar/StatusBarElements.h"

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
    const auto [opened, total] = flow->countOpenedElements(flow->getCurrentGameName(), true);
    setCounts(opened, total);
}
