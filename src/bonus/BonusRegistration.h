#pragma once

// Registers the bonus handlers by their factory names ("bonus_" and a network or kind).
void registerBonusTypes();
