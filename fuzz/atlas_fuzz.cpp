// Arbitrary bytes as a text atlas: the reader refuses or reads them, never crashes. Every
// region of a read atlas lies inside its page, with texture coordinates in 0..1.
#include "Spine/Atlas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto atlas = skel::Atlas::read(text, "fuzz/fuzz.atlas", [](skel::AtlasPage&) { return nullptr; });
    if (!atlas)
        return 0;
    for (const skel::AtlasRegion& region : atlas->regions()) {
        if (region.page < 0 || region.page >= static_cast<int>(atlas->pages().size()))
            std::abort();
        if (region.u < 0.0f || region.u2 > 1.0f || region.v < 0.0f || region.v2 > 1.0f || region.u >= region.u2 ||
            region.v >= region.v2)
            std::abort();
        if (atlas->findRegion(region.name) != &region)
            std::abort();
    }
    return 0;
}
