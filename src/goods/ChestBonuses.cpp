/*
 * Turns configuration text into a table of weighted rewards and picks one entry for a number the
 * caller supplies. Parsing drops bad triples, so the total and the draw work on weights of 0 or
 * more. The number passed to the draw has to be scaled to the total of the same table.
 */
#include "goods/ChestBonuses.h"

#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"

#include <sstream>

namespace {

std::optional<int> wholeNumber(const std::string& token)
{
    return readNumber<int>(token, 0);
}

std::optional<double> weightOf(const std::string& token)
{
    return readNumber<double>(token, 0.0, 1e12);
}

} // namespace

std::vector<ChestBonus> parseChestBonuses(const std::string& text)
{
    std::vector<ChestBonus> table;
    std::istringstream in(text);
    std::string name, weight, amount;
    while (in >> name >> weight >> amount) {
        const std::optional<double> w = weightOf(weight);
        const std::optional<int> a = wholeNumber(amount);
        if (!w || !a) {
            ofLog(OF_ERROR, "chest_bonuses: \"%s %s %s\" needs a weight and an amount of 0 or more; skipped.",
                  name.c_str(), weight.c_str(), amount.c_str());
            // A bad triple costs only itself: its three tokens are already consumed, so reading
            // goes on at the next name.
            continue;
        }
        table.push_back({name, *w, *a});
    }
    return table;
}

std::optional<ChestBonus> parseChestFirstBonus(const std::string& text)
{
    std::istringstream in(text);
    std::string name, amount;
    if (!(in >> name >> amount))
        return std::nullopt;
    const std::optional<int> a = wholeNumber(amount);
    if (!a) {
        ofLog(OF_ERROR, "chest_first_time_bonus: amount \"%s\" of %s is not a count; nothing is given.", amount.c_str(),
              name.c_str());
        return std::nullopt;
    }
    return ChestBonus{name, 0, *a};
}

double totalChestWeight(const std::vector<ChestBonus>& table)
{
    double sum = 0;
    for (const ChestBonus& bonus : table)
        sum += bonus.weight;
    return sum;
}

std::optional<ChestBonus> drawChestBonus(const std::vector<ChestBonus>& table, double r)
{
    if (table.empty())
        return std::nullopt;
    // Each entry owns the range above the previous sum up to and including its own. Weights 10, 0
    // and 30 give (0, 10], nothing and (10, 40]: r = 10 takes the first, r = 11 the third, and the
    // 0 entry cannot match.
    double previous = 0;
    for (const ChestBonus& bonus : table) {
        const double running = previous + bonus.weight;
        if (previous < r && r <= running)
            return bonus;
        previous = running;
    }
    return table.front();
}
