#pragma once

#include "game/LogicCondition.h"

namespace Conditions {

// "quest_elements": every visible Quest element of the current game is available; holds
// when the game has none.
class QuestElements : public LogicCondition {
public:
    bool check() override;
    // "available/quest elements"; empty while no game is current.
    std::string getProgressText() override;
};

} // namespace Conditions
