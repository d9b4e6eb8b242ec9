#pragma once

#include <cstdint>
#include <string>

class Config;

// The localized text of a key through the process-wide Localization; a missing key, or no
// localization at all, gives the key itself.
std::string localizedText(const std::string& key);
// found × 100 / total in whole numbers (a float quotient shows 99 % for 97 of 97); 0 for
// a total of 0.
std::uint32_t progressPercent(std::uint32_t found, std::uint32_t total);
