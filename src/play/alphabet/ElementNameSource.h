#pragma once

#include <set>
#include <string>

// Gives an alphabet list the element names to show in place of the current game's opened
// elements (the search and hint screens use it).
class ElementNameSource {
public:
    virtual std::set<std::string> getElementNames() = 0;

protected:
    ~ElementNameSource() = default;
};
