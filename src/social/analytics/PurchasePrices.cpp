/*
 * Finds a store product by exact id in a fixed table and converts its dollar price to whole cents.
 */
#include "social/analytics/PurchasePrices.h"

#include <array>
#include <string_view>

namespace {

struct Price {
    std::string_view product;
    float dollars;
};

constexpr std::array<Price, 7> kPrices = {{
    {"inappstarterkit", 3.99f},
    {"mana_unlimited", 99.99f},
    {"noads", 1.99f},
    {"mana1000", 3.99f},
    {"mana3000", 9.99f},
    {"mana10000", 24.99f},
    {"mana30000", 49.99f},
}};

} // namespace

std::optional<int> purchasePriceCents(const std::string& productId)
{
    for (const Price& price : kPrices) {
        // The cast drops the fraction without rounding, so a new price needs a check that its
        // float product does not land just under the whole cent.
        if (price.product == productId)
            return static_cast<int>(price.dollars * 100.0f);
    }
    return std::nullopt;
}
