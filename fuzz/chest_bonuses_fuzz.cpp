// Arbitrary bytes as "chest_bonuses": every entry read has a weight and an amount of 0 or
// more, and a draw anywhere in the range gives an entry of the table.
#include "goods/ChestBonuses.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<ChestBonus> table = parseChestBonuses(text);
    for (const ChestBonus& bonus : table) {
        if (bonus.weight < 0 || bonus.amount < 0 || bonus.name.empty())
            std::abort();
    }
    const double sum = totalChestWeight(table);
    for (double r : {1.0, sum / 2, sum}) {
        const std::optional<ChestBonus> drawn = drawChestBonus(table, r);
        if (drawn.has_value() == table.empty())
            std::abort();
    }
    (void)parseChestFirstBonus(text);
    return 0;
}
