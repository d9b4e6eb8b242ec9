#pragma once

#include <string>

// One change of a named counter that a reaction causes when it is made: action "+"
// adds value (decimal text), "-" subtracts it; other actions are ignored when summed.
struct ReactionProperty {
    std::string name;
    std::string action;
    std::string value;

    bool operator==(const ReactionProperty&) const = default;
};
