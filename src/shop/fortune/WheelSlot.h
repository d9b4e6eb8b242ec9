#pragma once

#include <cstdint>
#include <string>

// One prize of the wheel's table as the wheel holds it.
struct WheelSlot {
    std::string name;
    std::uint32_t quantity = 0;
    std::int32_t appearProb = 0;
    std::int32_t chooseProb = 0;
    std::int32_t counter = 0;

    // The name of its win counter: the prize name, "_" and the quantity (mana_30, _SPIN__0).
    std::string key() const { return name + "_" + std::to_string(quantity); }
};
