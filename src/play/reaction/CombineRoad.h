#pragma once

#include "core/geom/ofRectangle.h"
#include "core/localization/Quote.h"

#include <cstdint>
#include <functional>
#include <string>

class GameFlow;

// The road of one combination, the same on both play screens: the repetition check, the
// reaction lookup, the refusals (light, held elements, free slots) in that order, the
// failure's feedback, and on success the reaction with its record, the achievement and
// the hand-over to "Reaction". The screen keeps its own looks (shakes, wobbles) and says
// through its hooks how it plays sounds and voices and shows a quote.
class CombineRoad {
public:
    enum class Outcome { NoGame, Failed, NoLight, NotEnoughElements, NoFreeSlot, Combined };

    // One of the pair: the element and its rectangle on the screen.
    struct Piece {
        std::string name;
        ofRectangle rect;
    };

    struct Hooks {
        // Just before the pair is looked up (a repetition blocked by the good skips both).
        std::function<void()> beforeLookup;
        std::function<void(const std::string&)> playSound;
        std::function<void(const std::string&)> playVoice;
        std::function<Quote(const std::string&)> randomQuote;
        std::function<std::string()> gameId;
        // A one-button box with the text.
        std::function<void(const std::string&)> showQuote;
        // The product game's after-reaction operation.
        std::function<void()> afterReaction;
        // The main game's new group adds "initgame_params_new_group_reward" to "mana"
        // (the landscape screen only).
        bool rewardNewGroup = false;
    };

    // Runs the road for the current game of the flow; sender is the screen raising the events.
    static Outcome combine(GameFlow* flow, const Piece& first, const Piece& second, const Hooks& hooks, void* sender);

    // The ghost price for the purchases made so far: the base times 1, 1, 2, 2, 3, 3, then 5.
    static std::uint64_t ghostPrice(std::uint64_t basePrice, std::uint64_t purchasesMade);
    // The price of the next ghost from the settings ("price_ghost_elem", 50 without it).
    static std::uint64_t nextGhostPrice();
    // "MESSAGEBOX_GHOST_ELEMENT_BUY" with the element's text filled in.
    static std::string ghostOfferText(const std::string& element);

private:
    static void failureFeedback(const Piece& first, const Piece& second, const std::string& gameType,
                                const Hooks& hooks, void* sender);
};
