#pragma once

#include "game/LogicCondition.h"

namespace Conditions {

// "all_elements": every visible element of the current game is opened (hidden adult
// elements are left out of both sides).
class AllElements : public LogicCondition {
public:
    bool check() override;
};

} // namespace Conditions
