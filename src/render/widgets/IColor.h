#pragma once

#include <cstdint>

// Something with a packed 0xAARRGGBB colour.
class IColor {
public:
    virtual ~IColor() = default;
    virtual std::uint32_t getColor() const = 0;
    virtual void setColor(std::uint32_t color) = 0;
};
