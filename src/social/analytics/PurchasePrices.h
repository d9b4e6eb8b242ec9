#pragma once

#include <optional>
#include <string>

// What our store products cost in US dollars, in cents: the single-precision price times 100,
// truncated. None for a product of no known price.
std::optional<int> purchasePriceCents(const std::string& productId);
