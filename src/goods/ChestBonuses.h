#pragma once

#include <optional>
#include <string>
#include <vector>

// One entry of the chest draw table: a good, its weight and the amount it gives.
struct ChestBonus {
    std::string name;
    double weight = 0;
    int amount = 0;
};

// Reads "chest_bonuses": triples of name, weight and amount separated by white space,
// until a triple cannot be read whole. Triples with a negative or non-numeric weight or
// amount are skipped and logged.
std::vector<ChestBonus> parseChestBonuses(const std::string& text);
// Reads "chest_first_time_bonus": a name and an amount.
std::optional<ChestBonus> parseChestFirstBonus(const std::string& text);
// The draw for r in [1, total weight]: the first triple whose running sum range holds r,
// else the first triple; nothing for an empty table.
std::optional<ChestBonus> drawChestBonus(const std::vector<ChestBonus>& table, double r);
double totalChestWeight(const std::vector<ChestBonus>& table);
