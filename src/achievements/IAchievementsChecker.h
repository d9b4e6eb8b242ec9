#pragma once

#include "core/app/FactoryObject.h"
#include "game/Game.h"

#include <string>

class AchievementsMng;

// The product's achievement rules, made by name ("achievements_checker") for one check and
// deleted after it: everything it needs comes from its arguments and the manager.
class IAchievementsChecker : public im::FactoryObject {
public:
    ~IAchievementsChecker() override = default;

    // The opened, visible elements and groups of the current game; empty without one.
    virtual void check(AchievementsMng& manager, const std::string& eventText, const Game::ElementMap& openedElements,
                       const Game::GroupMap& openedGroups) = 0;
};
