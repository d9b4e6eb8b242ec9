#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The image size a JPEG 2000 file or codestream declares in its SIZ marker, read without
// the decoder: the decoder allocates for whatever the header says, so a few hostile bytes
// could ask it for gigabytes.
struct Jpeg2000Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t components = 0;
    std::uint64_t tiles = 0;
};

// Nullopt when no well-formed SIZ marker is found where the format puts it.
std::optional<Jpeg2000Size> readJpeg2000Size(const std::uint8_t* data, std::size_t size);
