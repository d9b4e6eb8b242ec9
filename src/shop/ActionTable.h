#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Config;

// The rotation table of the sale actions: the in-app offers whose bonus still runs and the
// shop goods with a discount, each with the second it was last proposed ("showIn"; 1 and 2
// for new in-app and discount actions), so that they are proposed in turn. Saved as JSON
// under "last_action_table".
class ActionTable {
public:
    static constexpr const char* kSavedKey = "last_action_table";
    static constexpr const char* kDelayKey = "time_action_delay";
    static constexpr std::size_t kMaxItems = 256;

    struct Item {
        std::string key;  // the offer key or the good's name
        std::string type; // "inapp" or "discounts"
        std::int64_t showIn = 0;
        std::string members; // the copied members as JSON text, without braces
        int discount = 0;    // discounts: the percent within -100..0, its sign ignored
    };

    // A new table from the configuration at `now`, taking the rotation of the saved one.
    void build(const Config& config, std::int64_t now);
    // Takes "showIn" of the items the saved table also holds, and its "lastTimeShow". A text
    // that is no JSON object counts as an empty table.
    void mergeSaved(std::string_view saved);
    // The delay since the last proposal has passed (unsigned comparisons, as saved).
    bool isTimeToShow(std::int64_t now, std::uint64_t delay) const;
    // The first item with a price the player can pay, a later one only when its turn is
    // earlier; `priceOf` answers none to skip an item. The chosen item goes behind the
    // others. Null when none can be paid.
    using PriceOf = std::function<std::optional<std::uint64_t>(const Item&)>;
    const Item* pick(std::int64_t now, std::uint64_t mana, const PriceOf& priceOf, std::uint64_t* price);
    // The whole table on one line.
    std::string toJson() const;
    // The item as a JSON object: its members, "type" and "showIn".
    static std::string itemJson(const Item& item);

    // Any percent read with its sign ignored, kept within 0..100 and given back as -0..-100.
    static int clampDiscount(std::int64_t percent);
    // The price lowered by the discount percent, in single precision as the shop computes it.
    static std::uint64_t discountedPrice(std::uint64_t price, int discount);

    const std::vector<Item>& items() const { return m_items; }
    std::int64_t lastTimeShow() const { return m_lastTimeShow; }

private:
    std::vector<Item> m_items;
    std::int64_t m_lastTimeShow = 0;
};
