/*
 * Builds the list of sale actions from the configuration and picks the next one to propose, the
 * one whose last proposal is oldest. build() collects the running in-app offers, then the shop
 * discounts, and last lays the saved proposal times over them through mergeSaved(). pick() stamps
 * the chosen item with the current time, which changes the table, and toJson() then gives the text
 * that mergeSaved() can read back at a later build(). Both sources share one item limit, and the
 * in-app offers are taken first.
 */
#include "shop/ActionTable.h"

#include "core/config/Config.h"
#include "core/config/ConfigKeys.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/text/OfUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Makes a JSON string literal of the text. Bytes from 0x80 up pass unchanged, so UTF-8 text stays
// as it is.
std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += ofFormatString("\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            else
                out += c;
        }
    }
    return out + "\"";
}

// The member as "name":value, or nothing for the names the table writes itself.
void copyMember(std::string& members, JsonRef member)
{
    const std::string_view name = member.name();
    if (name == "type" || name == "showIn")
        return;
    // The comma goes before a member, not after it, so a skipped "type" or "showIn" leaves no
    // stray comma behind.
    if (!members.empty())
        members += ',';
    writeJson(members, member, "", "", true);
}

bool hasItem(const std::vector<ActionTable::Item>& items, std::string_view key)
{
    return std::any_of(items.begin(), items.end(), [key](const ActionTable::Item& item) { return item.key == key; });
}

} // namespace

int ActionTable::clampDiscount(std::int64_t percent)
{
    // The sign is dropped first and the size capped after it: 30 and -30 both give -30, and 250
    // gives -100.
    const std::int64_t size = percent < 0 ? -percent : percent;
    return -static_cast<int>(std::min<std::int64_t>(size, 100));
}

std::uint64_t ActionTable::discountedPrice(std::uint64_t price, int discount)
{
    const float p = static_cast<float>(price);
    // clampDiscount() answers 0 or less, so the minus turns it back into 0..100, and the division
    // by -100 makes the change a reduction. A price of 250 with a discount of 20 gives 250 + (-2.5
    // * 20) = 200. The cast below cuts off a fraction.
    const float lowered = p + p / -100.0f * static_cast<float>(-clampDiscount(discount));
    return lowered > 0.0f ? static_cast<std::uint64_t>(lowered) : 0;
}

void ActionTable::build(const Config& config, std::int64_t now)
{
    m_items.clear();
    m_lastTimeShow = 0;
    std::vector<std::string> keys;
    config.collectKeys(keys, "inapp", true);
    // pick() settles equal times by position and the item limit cuts off the end, so the order of
    // the keys must not depend on how the configuration lists them.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        if (m_items.size() >= kMaxItems)
            break;
        // Settings such as "inapp_made" share the prefix: only objects are offers.
        const std::string value = config.getString(key);
        // A look at the first character that is not blank spares parsing plain numbers and words
        // as JSON.
        const std::size_t first = value.find_first_not_of(" \t\r\n");
        if (first == std::string::npos || value[first] != '{')
            continue;
        const Json offer(value);
        if (!offer.root().isObject() || offer.get("disabled").isTrue() || offer.get("bonus").isNull())
            continue;
        const JsonRef end = offer.get("bonusEndTime");
        // An offer without its end counts as ending now.
        if (end.type() != JsonType::Integer || now >= end.asInt())
            continue;
        // The starting time 1 puts new in-app offers before new discounts, which start at 2, and
        // both before anything stamped with a real time.
        Item item{key, "inapp", 1, {}, 0};
        for (JsonRef member = offer.firstChild(); !member.isNull(); member.next())
            copyMember(item.members, member);
        m_items.push_back(std::move(item));
    }
    const std::string discountsText = config.getString(cfg::kPriceShopDiscounts);
    const Json discounts(discountsText);
    // An empty setting simply means no discounts and is not logged; text that is there but is no
    // object is.
    if (!discountsText.empty() && !discounts.root().isObject())
        ofLog(OF_ERROR, "configuration \"%s\": not a JSON object; no discount actions", cfg::kPriceShopDiscounts);
    else
        for (JsonRef member = discounts.firstChild(); !member.isNull(); member.next()) {
            if (m_items.size() >= kMaxItems)
                break;
            const std::string name(member.name());
            // Keys must be unique, as the saved table finds its items by key. An in-app offer wins
            // over a discount of the same name, and the first of two equal discount names stays.
            if (name.empty() || hasItem(m_items, name))
                continue;
            Item item{name, "discounts", 2, {}, 0};
            copyMember(item.members, member);
            // A value that is no integer still gives an item, with a discount of 0.
            item.discount = member.type() == JsonType::Integer ? clampDiscount(member.asInt()) : 0;
            m_items.push_back(std::move(item));
        }
    // This must follow both loops: the saved times go only to items already in the table, and
    // saved keys without an item are dropped.
    mergeSaved(config.getString(kSavedKey));
    ofLog(OF_NOTICE, "%s", toJson().c_str());
}

void ActionTable::mergeSaved(std::string_view saved)
{
    if (saved.empty())
        return;
    const Json table(saved);
    if (!table.root().isObject()) {
        ofLog(OF_ERROR, "configuration \"%s\": not a JSON object; the actions start a new rotation", kSavedKey);
        return;
    }
    const JsonRef items = table.get("items");
    if (items.isObject())
        for (Item& item : m_items) {
            const JsonRef showIn = items.get(item.key).get("showIn");
            // An item without a saved integer time keeps its starting 1 or 2 and so comes before
            // those proposed earlier.
            if (showIn.type() == JsonType::Integer)
                item.showIn = showIn.asInt();
        }
    const JsonRef last = table.get("lastTimeShow");
    if (last.type() == JsonType::Integer)
        m_lastTimeShow = last.asInt();
}

bool ActionTable::isTimeToShow(std::int64_t now, std::uint64_t delay) const
{
    const auto nowU = static_cast<std::uint64_t>(now);
    const auto last = static_cast<std::uint64_t>(m_lastTimeShow);
    // With a last proposal at 1000 and a delay of 60, 1059 is too early and 1060 is in time. The
    // second test keeps the answer false before the last proposal even when the sum wraps around.
    return nowU >= last + delay && nowU >= last;
}

const ActionTable::Item* ActionTable::pick(std::int64_t now, std::uint64_t mana, const PriceOf& priceOf,
                                           std::uint64_t* price)
{
    Item* chosen = nullptr;
    std::uint64_t chosenPrice = 0;
    for (Item& item : m_items) {
        const std::optional<std::uint64_t> cost = priceOf(item);
        if (!cost || mana < *cost)
            continue;
        // The strict comparison leaves the earlier item in place when two times are equal. An item
        // that costs exactly the player's mana can be chosen.
        if (chosen == nullptr || item.showIn < chosen->showIn) {
            chosen = &item;
            chosenPrice = *cost;
        }
    }
    if (chosen == nullptr)
        return nullptr;
    // The current time replaces a smaller one, so the next pick prefers the other items that can
    // be paid. The returned pointer leads into m_items and holds only until the next build().
    chosen->showIn = now;
    m_lastTimeShow = now;
    if (price != nullptr)
        *price = chosenPrice;
    return chosen;
}

std::string ActionTable::itemJson(const Item& item)
{
    std::string out = "{" + item.members;
    if (!item.members.empty())
        out += ',';
    // "type" and "showIn" come from the item's own fields; copyMember() left them out of the
    // members, so neither name appears twice.
    return out + "\"type\":" + quoted(item.type) + ",\"showIn\":" + std::to_string(item.showIn) + "}";
}

std::string ActionTable::toJson() const
{
    std::string out = "{\"items\":{";
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i != 0)
            out += ',';
        out += quoted(m_items[i].key) + ":" + itemJson(m_items[i]);
    }
    return out + "},\"lastTimeShow\":" + std::to_string(m_lastTimeShow) + "}";
}
