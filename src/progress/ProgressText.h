#pragma once

#include <cstdint>
#include <string>

class Config;
class GameFlow;

// found × 100 / total in whole numbers (a float quotient shows 99 % for 97 of 97); 0 for
// a total of 0.
std::uint32_t progressPercent(std::uint32_t found, std::uint32_t total);

// The start-over question for a game: `key`, or key + "_INHERIT" when a start-over gives back
// what the player found in the game it takes over from (the second garden from the first).
std::string resetConfirmKey(const GameFlow* flow, const std::string& game, const std::string& key);
