#pragma once

#include "game/conditions/ElementListCondition.h"

namespace Conditions {

// "any_element": at least one listed element is available in the current game.
class AnyElement : public ElementListCondition {
public:
    bool check() override;
};

} // namespace Conditions
