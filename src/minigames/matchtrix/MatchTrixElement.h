#pragma once

#include "game/LogicElementInfo.h"

// An entry of the falling game's element table: the element's definition and whether the
// player has opened it in this game.
struct MatchTrixElement : public LogicElementInfo {
    MatchTrixElement() = default;
    explicit MatchTrixElement(const LogicElementInfo& definition, bool isOpened = false)
        : LogicElementInfo(definition), opened(isOpened)
    {
    }

    bool opened = false;
};
