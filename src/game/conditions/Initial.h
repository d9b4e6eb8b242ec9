#pragma once

#include "game/LogicCondition.h"

namespace Conditions {

// "initial": always holds. Loading a game resets these conditions only, so their
// commands run again at every load.
class Initial : public LogicCondition {
public:
    bool check() override;
};

} // namespace Conditions
