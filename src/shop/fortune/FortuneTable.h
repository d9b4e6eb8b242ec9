#pragma once

#include "shop/fortune/WheelSlot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The wheel's prize table ("fortune_wheel_slots"), its draws and its win counters
// ("fortune_save_counter"). Everything here is free of the screen so that the draws and the
// stored texts can be tested and fuzzed alone.
struct FortuneTable {
    static constexpr std::int32_t kJackpotAppearProb = 100000000;
    static constexpr std::size_t kMaxSlots = 8;

    // Every prize in table order.
    std::vector<WheelSlot> prizes;
    // The jackpot amounts for one, two and three stars.
    std::array<std::int32_t, 3> jackpot{0, 0, 0};
    std::string chestPack;

    // A text that does not parse, or is no object, gives an empty table (logged).
    static FortuneTable parse(const std::string& text);
};

// A draw in [0, 1), as rand() × 2^-31.
using FortuneRandom = std::function<double()>;
// The game's random source as a FortuneRandom.
double fortuneRandom();

// The weighted index of one draw; -1 for an empty list or no positive weight. A weight
// below 0 counts as 0 (a server table may send one) and the sum is taken in 64 bits.
int pickWeightedIndex(const std::vector<std::int32_t>& weights, double r);

// Draws up to eight prizes by their "appear_prob", each once, from the candidates (which lose
// them); once the remaining weights are all 0, the first remaining one is taken.
std::vector<WheelSlot> chooseWheelSlots(std::vector<WheelSlot>& candidates, const FortuneRandom& random);

// The winning slot for the counters the slots hold: weights are "choose_prob" less the wins,
// so each prize comes up as often as its weight within a cycle; no weight left gives the
// last slot, no slot 0.
int pickWinningSlot(const std::vector<WheelSlot>& slots, double r);

// Loads each slot's counter from the counters text (0 for a missing or malformed member) and
// returns their sum.
std::int64_t loadWinCounters(std::vector<WheelSlot>& slots, const std::string& text);
// Writes the slots' counters into the counters text, keeping the other members; returns the
// new text (compact) and puts the sum of the slots' counters into `sum`.
std::string storeWinCounters(const std::vector<WheelSlot>& slots, const std::string& text, std::int64_t& sum);

// The text of "event_fortune_action" for a won prize: a JSON object of strings, with one
// blank before and after each colon and one before each comma.
std::string fortuneActionText(const std::vector<std::pair<std::string, std::string>>& members);
