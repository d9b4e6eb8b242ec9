#pragma once

#include <cstdint>
#include <string>

class Config;

// found × 100 / total in whole numbers (a float quotient shows 99 % for 97 of 97); 0 for
// a total of 0.
std::uint32_t progressPercent(std::uint32_t found, std::uint32_t total);
