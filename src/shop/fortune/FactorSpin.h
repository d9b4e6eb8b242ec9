#pragma once

class Config;

// The wheel's spin for a watched video: one per two hours.
inline constexpr long kFactorSpinCooldown = 7200;

// True when no factor spin was used in the running cool-down, or the cool-down has passed
// (which starts a new one).
bool isFactorSpinAvailable(Config& config, long now);
// Counts a factor spin and starts the cool-down.
void markFactorSpinUsed(Config& config, long now);
