/*
 * Keeps the video spin's cool-down in two configuration values, a use counter and a start time. A
 * zero counter means the spin is free to take; asking clears the counter once the time has run
 * out, and marking raises it.
 */
#include "shop/fortune/FactorSpin.h"

#include "core/config/Config.h"

#include <cstdint>

namespace {
constexpr const char* kUsedKey = "T_FACTOR_MAX_IN_COOLDOWN";
constexpr const char* kCooledKey = "T_FACTOR_COOLED";
} // namespace

bool isFactorSpinAvailable(Config& config, long now)
{
    if (config.getLong(kUsedKey) == 0)
        return true;
    // Started at 1000, the spin is refused at 8199 and granted at 8200.
    if (now - config.getLong(kCooledKey) < kFactorSpinCooldown)
        return false;
    config.setLong(kCooledKey, now);
    config.setLong(kUsedKey, 0);
    return true;
}

void markFactorSpinUsed(Config& config, long now)
{
    // Added as unsigned, because signed overflow would be undefined.
    const std::int32_t used = static_cast<std::int32_t>(static_cast<std::uint32_t>(config.getLong(kUsedKey)) + 1u);
    config.setLong(kUsedKey, used);
    if (used != 0)
        config.setLong(kCooledKey, now);
}
