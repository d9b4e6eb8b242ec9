#pragma once

#include "core/time/Random.h"
#include "game/Game.h"

#include <cstdint>
#include <vector>

// A pair to combine next, drawn from the reactions whose sources are all at hand; the game
// starts over when nothing is on offer.
inline ReactionSource pairOnOffer(Game& game)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<const LogicReactionInfo*> onOffer;
        for (const LogicReactionInfo& reaction : game.getReactionTable()) {
            bool atHand = true;
            for (const std::string& name : reaction.getSources())
                atHand = atHand && game.isElementAvailable(name);
            if (atHand)
                onOffer.push_back(&reaction);
        }
        if (!onOffer.empty())
            return onOffer[Random::below(static_cast<std::uint32_t>(onOffer.size()))]->getSources();
        game.reset(Game::kResetFull);
    }
    return {};
}
