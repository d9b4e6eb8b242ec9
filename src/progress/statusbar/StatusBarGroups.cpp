#include "progress/statusbar/StatusBarGroups.h"

#include "game/GameFlow.h"
#include "progress/ProgressServices.h"
#include "progress/statusbar/FlashTimer.h"

#include <set>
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
    const GamePackages& packages = flow->getGamePackages();
    const std::string& current = flow->getCurrentGameName();
    std::set<std::string> opened;
    for (const std::string& name : packages.getChain(current, false)) {
        if (const Game* game = flow->getGame(name))
            for (const auto& [group, info] : game->getOpenedGroups())
                opened.insert(group);
    }
    std::set<std::string> visible;
    for (const std::string& name : packages.getChain(current, true)) {
        if (const Game* game = flow->getGame(name))
            for (const auto& [group, info] : game->getVisibleGroups())
                visible.insert(group);
    }
    setCounts(static_cast<std::int64_t>(opened.size()), visible.size());
}
