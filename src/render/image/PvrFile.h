#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The legacy (version 2) PVR texture container: a 52-byte little-endian header, then the
// levels. Parsing is separate from the image library so every check can be tested alone.
namespace pvr {

inline constexpr std::size_t kHeaderSize = 52;
inline constexpr int kMaxSide = 4096;

inline constexpr std::uint32_t kFormatRgba4444 = 0x10;
inline constexpr std::uint32_t kFormatRgba5551 = 0x11;
inline constexpr std::uint32_t kFormatRgba8888 = 0x12;
inline constexpr std::uint32_t kFormatRgb565 = 0x13;
inline constexpr std::uint32_t kFormatRgb555 = 0x14;
inline constexpr std::uint32_t kFormatRgb888 = 0x15;
inline constexpr std::uint32_t kFormatI8 = 0x16;
inline constexpr std::uint32_t kFormatAi88 = 0x17;
inline constexpr std::uint32_t kFormatPvrtc2 = 0x18;
inline constexpr std::uint32_t kFormatPvrtc4 = 0x19;
inline constexpr std::uint32_t kFormatBgra8888 = 0x1A;
inline constexpr std::uint32_t kFormatA8 = 0x1B;

inline constexpr std::uint32_t kFlagTwiddled = 0x200;
inline constexpr std::uint32_t kFlagVerticalFlip = 0x10000;

struct Header {
    std::uint32_t headerLength = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t mipmapCount = 0;
    std::uint32_t flags = 0;
    std::uint32_t dataLength = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t tag = 0;
    std::uint32_t surfaceCount = 0;

    std::uint32_t pixelFormat() const { return flags & 0xff; }
};

// What a checked header promises: the first level lies at dataOffset and holds dataSize bytes.
struct Info {
    Header header;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool compressed = false;
    std::size_t dataOffset = 0;
    std::size_t dataSize = 0;
};

// At least 52 bytes with "PVR!" at offset 44.
bool looksLikePvr(std::span<const std::uint8_t> bytes);
Header readHeader(std::span<const std::uint8_t, kHeaderSize> bytes);
// Bytes of a PVRTC level: blocks of 4x4 (4 bpp) or 8x4 (2 bpp) texels, 8 bytes each, at least 2x2 blocks.
std::size_t pvrtcLevelSize(std::uint32_t pixelFormat, int width, int height);
// Bits per pixel of a supported pixel format; 0 for an unknown one.
int formatBitsPerPixel(std::uint32_t pixelFormat);
// Checks the header against the size of the whole file; on refusal, error says why.
std::optional<Info> checkHeader(const Header& header, std::uint64_t fileSize, std::string& error);

} // namespace pvr
