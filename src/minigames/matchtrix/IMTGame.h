#pragma once

#include "minigames/matchtrix/MatchTrixElement.h"

#include <map>
#include <string>

class HudElements;
class MatchTrix;

// What the falling game offers the parts that live beside it (the bonus target): its heads-up
// nodes, its element table and itself.
class IMTGame {
public:
    using Elements = std::map<std::string, MatchTrixElement>;

    virtual ~IMTGame() = default;
    virtual HudElements& getHud() = 0;
    virtual Elements& getElements() = 0;
    virtual MatchTrix* getGame() = 0;
    // The table's entry of the name; null for "" and for a name the table does not hold.
    virtual MatchTrixElement* findElement(const std::string& name) = 0;
};
