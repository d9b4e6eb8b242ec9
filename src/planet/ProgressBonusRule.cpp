/*
 * Turns a reaction count into a reward pack. makePack builds the pack's JSON, registers it with
 * the goods manager and returns the name; the name and the items both depend on isExtra, so they
 * agree on whether the pack is an extra one.
 */
#include "planet/ProgressBonusRule.h"

#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "goods/BonusPack.h"
#include "goods/CommodityManager.h"

const ProgressBonusRule ProgressBonusRule::kMissions{};

bool ProgressBonusRule::isExtra(int reactionNumber) const
{
    // With step 6 and every 5, counts 30 to 35 are extra (30 / 6 = 5) and 36 is not. The first
    // test keeps out counts below one step, whose quotient 0 would pass the modulo. Neither step
    // nor every may be 0.
    return reactionNumber >= step && (reactionNumber / step) % every == 0;
}

std::string ProgressBonusRule::packName(const std::string& target, int reactionNumber) const
{
    return (isExtra(reactionNumber) ? "p_extra_bonus_" : "p_bonus_") + target + "_" + std::to_string(reactionNumber);
}

namespace {

void addItem(JsonRef items, const char* name, int amount)
{
    JsonRef item = items.add("", JsonType::Object);
    item.add("name", JsonType::String).setString(name);
    item.add("amount", JsonType::Integer).setInt(amount);
}

} // namespace

std::string ProgressBonusRule::packJson(const std::string& target, int reactionNumber) const
{
    Json pack;
    pack.add("name", JsonType::String).setString(packName(target, reactionNumber));
    JsonRef items = pack.add("items", JsonType::Array);
    // Whole steps only: with the default numbers 20 reactions make 3 steps and 10 + 2 * 3 = 16
    // mana.
    addItem(items, "mana", baseMana + manaPerStep * (reactionNumber / step));
    if (isExtra(reactionNumber))
        addItem(items, "hint1", 2);
    return pack.toString();
}

std::string ProgressBonusRule::makePack(const std::string& target, int reactionNumber) const
{
    CommodityManager* goods = CommodityManager::instance();
    if (reactionNumber == 0 || goods == nullptr)
        return {};
    const BonusPack* pack = goods->addBonusPack(packJson(target, reactionNumber));
    return pack != nullptr ? pack->name : std::string();
}
