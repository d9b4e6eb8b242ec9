#pragma once

#include "game/conditions/ElementListCondition.h"

namespace Conditions {

// "any_element_reaction": the current game holds at least one piece of a listed element.
class AnyElementReaction : public ElementListCondition {
public:
    bool check() override;
};

} // namespace Conditions
