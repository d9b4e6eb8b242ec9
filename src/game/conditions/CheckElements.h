#pragma once

#include "game/conditions/ElementListCondition.h"

namespace Conditions {

// "check_elements": every listed element is available in the current game. Names the game
// does not define, and adult ones while the game hides them, are not counted.
class CheckElements : public ElementListCondition {
public:
    bool check() override;
    // "available/counted"; empty while no game is current.
    std::string getProgressText() override;
};

} // namespace Conditions
