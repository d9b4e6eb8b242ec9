#pragma once

#include "game/ReactionInfoBase.h"

#include <string>

// The source names of a reaction: as a rule the two elements picked together, in
// either order.
class ReactionSource : public ReactionInfoBase {
public:
    ReactionSource() = default;
    // Both are inserted; equal names give two copies.
    ReactionSource(const std::string& first, const std::string& second)
    {
        add(first);
        add(second);
    }
};
