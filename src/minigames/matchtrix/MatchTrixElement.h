#pragma once

#include "game/LogicElementInfo.h"

// An entry of the falling game's element table: the element as the game file describes it,
// and whether this run has opened it.
struct MatchTrixElement {
    LogicElementInfo info;
    bool opened = false;
};
