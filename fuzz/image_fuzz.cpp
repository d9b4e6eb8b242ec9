// The image loading entry with arbitrary bytes, from a file (format by content) and from
// memory, with the pixel half and the shrink; no GL texture is made.
#include "render/image/ofImage.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/vy-fuzz-image-" + std::to_string(getpid()) + ".png";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ofImage fromFile;
    fromFile.setUseTexture(false);
    (void)fromFile.loadImage(path, false, 2.0f);

    ofImage pixelsOnly;
    (void)pixelsOnly.loadPixels(path);

    ofImage fromMemory;
    fromMemory.setUseTexture(false);
    (void)fromMemory.loadImageFromBuffer("fuzz", bytes, true);
    return 0;
}
