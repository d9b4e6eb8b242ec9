/*
 * Parses the PVR header and decides whether its claims can be believed before anything is
 * allocated or read from them. readHeader only decodes the fields; checkHeader then tests them
 * against each other, the supported formats and the file size, and returns the place and size of
 * the first level. Later mipmap levels are not described.
 */
#include "render/image/PvrFile.h"

#include <cstring>

namespace pvr {

namespace {

std::uint32_t le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

constexpr std::uint32_t kTag = 0x21525650; // "PVR!" read little-endian

} // namespace

bool looksLikePvr(std::span<const std::uint8_t> bytes)
{
    // The size test comes first, so the four bytes at offset 44 are there to compare.
    return bytes.size() >= kHeaderSize && std::memcmp(bytes.data() + 44, "PVR!", 4) == 0;
}

Header readHeader(std::span<const std::uint8_t, kHeaderSize> bytes)
{
    const std::uint8_t* p = bytes.data();
    Header h;
    h.headerLength = le32(p + 0);
    h.height = le32(p + 4);
    h.width = le32(p + 8);
    h.mipmapCount = le32(p + 12);
    h.flags = le32(p + 16);
    h.dataLength = le32(p + 20);
    h.bitsPerPixel = le32(p + 24);
    h.redMask = le32(p + 28);
    h.greenMask = le32(p + 32);
    h.blueMask = le32(p + 36);
    h.alphaMask = le32(p + 40);
    h.tag = le32(p + 44);
    h.surfaceCount = le32(p + 48);
    return h;
}

// 4 bpp, 64x32: 16 x 8 blocks of 8 bytes make 1024. 2 bpp, 8x8: one block across is raised to 2,
// two down, so 32 bytes.
std::size_t pvrtcLevelSize(std::uint32_t pixelFormat, int width, int height)
{
    std::size_t blocksX = static_cast<std::size_t>(width) / (pixelFormat == kFormatPvrtc4 ? 4 : 8);
    if (blocksX < 2)
        blocksX = 2;
    const std::size_t blocksY = height < 8 ? 2 : static_cast<std::size_t>(height) / 4;
    return blocksX * blocksY * 8;
}

int formatBitsPerPixel(std::uint32_t pixelFormat)
{
    switch (pixelFormat) {
    case kFormatRgba4444:
    case kFormatRgba5551:
    case kFormatRgb565:
    case kFormatRgb555:
    case kFormatAi88:
        return 16;
    case kFormatRgba8888:
    case kFormatBgra8888:
        return 32;
    case kFormatRgb888:
        return 24;
    case kFormatI8:
    case kFormatA8:
        return 8;
    case kFormatPvrtc2:
        return 2;
    case kFormatPvrtc4:
        return 4;
    default:
        return 0;
    }
}

// The order of the checks matters: the format must be known before its bit depth is compared, and
// the sides must be in range before they are cast to int and multiplied. error is written only on
// refusal.
std::optional<Info> checkHeader(const Header& header, std::uint64_t fileSize, std::string& error)
{
    if (header.tag != kTag) {
        error = "no PVR! tag";
        return std::nullopt;
    }
    if (header.headerLength != kHeaderSize) {
        error = "header length " + std::to_string(header.headerLength) + " is not 52";
        return std::nullopt;
    }
    const std::uint32_t format = header.pixelFormat();
    const int bpp = formatBitsPerPixel(format);
    if (bpp == 0) {
        error = "unknown pixel format " + std::to_string(format);
        return std::nullopt;
    }
    if (header.bitsPerPixel != static_cast<std::uint32_t>(bpp)) {
        error = "bits per pixel " + std::to_string(header.bitsPerPixel) + " do not match pixel format " +
                std::to_string(format);
        return std::nullopt;
    }
    // With both sides at most 4096, the largest level is 4096 x 4096 x 4 = 67108864 bytes, which
    // fits in 32 bits.
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide) {
        error = "size " + std::to_string(header.width) + "x" + std::to_string(header.height) + " is out of range";
        return std::nullopt;
    }
    // The twiddled flag is refused only for uncompressed formats, whose texels are read row by
    // row; PVRTC data is accepted with or without it.
    const bool compressed = format == kFormatPvrtc2 || format == kFormatPvrtc4;
    if (!compressed && (header.flags & kFlagTwiddled) != 0) {
        error = "twiddled pixel data is not supported";
        return std::nullopt;
    }
    Info info;
    info.header = header;
    info.width = static_cast<int>(header.width);
    info.height = static_cast<int>(header.height);
    info.bitsPerPixel = bpp;
    info.compressed = compressed;
    info.dataOffset = header.headerLength;
    // The cast on width makes the whole product a size_t. A 100x50 picture at 16 bits takes 100 *
    // 50 * 2 = 10000 bytes.
    info.dataSize = compressed ? pvrtcLevelSize(format, info.width, info.height)
                               : static_cast<std::size_t>(info.width) * info.height * (bpp / 8);
    // Only a lower limit: the declared length may be larger, as it is when more levels follow the
    // first.
    if (header.dataLength < info.dataSize) {
        error = "data length " + std::to_string(header.dataLength) + " is below the " + std::to_string(info.dataSize) +
                " bytes of the first level";
        return std::nullopt;
    }
    // The first comparison keeps the unsigned subtraction in the second from wrapping when the
    // file is shorter than the header.
    if (fileSize < info.dataOffset || fileSize - info.dataOffset < info.dataSize) {
        error = "the file ends before the " + std::to_string(info.dataSize) + " bytes of the first level";
        return std::nullopt;
    }
    return info;
}

} // namespace pvr
