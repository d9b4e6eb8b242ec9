#pragma once

#include "game/Game.h"

#include <set>
#include <string>

// Gives an alphabet list the element names to show in place of the current game's opened
// elements (the search and hint screens use it).
class ElementNameSource {
public:
    virtual std::set<std::string> getElementNames() = 0;
    // The record to draw a name with; null leaves it to the current game.
    virtual const Game::ElementInfo* findElement(const std::string& name) { return nullptr; }

protected:
    ~ElementNameSource() = default;
};
