#pragma once

#include <cstddef>

namespace host {

// Fills `out` from the kernel's random source (identifiers that must differ between
// machines, so not the game's seedable random numbers). False when it could not fill it all.
[[nodiscard]] bool kernelRandomBytes(unsigned char* out, std::size_t size);

} // namespace host
