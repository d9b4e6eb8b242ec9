#pragma once

#include "core/app/FactoryRegistry.h"
#include "game/Game.h"
#include "game/ReactionResult.h"
#include "game/ReactionSource.h"

namespace playtest {

// Games of the kinds that refuse a pair with a result, as the puzzle games do: too few
// elements held ("refuse_elements") or no free slot ("refuse_slot").
class NotEnoughElementsGame : public Game {
public:
    bool hasEnoughElements(const ReactionSource&) const override { return false; }
};

class NoFreeSlotGame : public Game {
public:
    bool hasFreeSlot(const ReactionSource&, const ReactionResult&, int) const override { return false; }
};

inline void registerRefusingGames()
{
    FactoryRegistry::instance().registerType<NotEnoughElementsGame>("refuse_elements");
    FactoryRegistry::instance().registerType<NoFreeSlotGame>("refuse_slot");
}

// The refusals, each with the game kind that makes it and the command the screen receives.
struct Refusal {
    const char* gameType;
    const char* command;
};
inline constexpr Refusal kRefusals[] = {
    {"refuse_elements", "msg_box no_enough_ele"},
    {"refuse_slot", "msg_box no_free_slot"},
};

} // namespace playtest
