#pragma once

#include "achievements/IAchievementsChecker.h"

// The product's achievement rules: which ids an event text and the state of the games
// unlock. Keeps nothing between checks.
class AchievementsCheckerVimbleYorn : public IAchievementsChecker {
public:
    void check(AchievementsMng& manager, const std::string& eventText, const Game::ElementMap& openedElements,
               const Game::GroupMap& openedGroups) override;
};
