/*
 * Finds the image size of a JPEG 2000 picture by reading big-endian fields straight from memory.
 * Data that starts with the codestream marker is parsed at once; otherwise the top-level boxes are
 * walked until the codestream box turns up. The be helpers check no bounds, so their callers test
 * the remaining size first.
 */
#include "render/image/Jpeg2000Header.h"

namespace {

std::uint32_t be16(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 8) | p[1];
}

std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint64_t be64(const std::uint8_t* p)
{
    return (std::uint64_t(be32(p)) << 32) | be32(p + 4);
}

// SIZ: FF4F FF51, Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz, Csiz.
std::optional<Jpeg2000Size> readCodestream(const std::uint8_t* p, std::size_t size)
{
    constexpr std::size_t kSizFixed = 4 + 2 + 2 + 8 * 4 + 2;
    if (size < kSizFixed || be16(p) != 0xFF4F || be16(p + 2) != 0xFF51)
        return std::nullopt;
    const std::uint32_t xsiz = be32(p + 8), ysiz = be32(p + 12);
    const std::uint32_t xosiz = be32(p + 16), yosiz = be32(p + 20);
    const std::uint32_t xtsiz = be32(p + 24), ytsiz = be32(p + 28);
    const std::uint32_t xtosiz = be32(p + 32), ytosiz = be32(p + 36);
    // These checks give xtosiz <= xosiz < xsiz, and the same for y, so none of the unsigned
    // subtractions below can wrap.
    if (xsiz <= xosiz || ysiz <= yosiz || xtsiz == 0 || ytsiz == 0 || xtosiz > xosiz || ytosiz > yosiz)
        return std::nullopt;
    Jpeg2000Size out;
    out.width = xsiz - xosiz;
    out.height = ysiz - yosiz;
    out.components = be16(p + 40);
    // Division rounding up, in 64 bits so the sum can't overflow: 1000 columns in tiles of 256
    // give (1000 + 255) / 256 = 4.
    const std::uint64_t across = (std::uint64_t(xsiz - xtosiz) + xtsiz - 1) / xtsiz;
    const std::uint64_t down = (std::uint64_t(ysiz - ytosiz) + ytsiz - 1) / ytsiz;
    out.tiles = across * down;
    return out;
}

} // namespace

std::optional<Jpeg2000Size> readJpeg2000Size(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    if (size >= 4 && be16(data) == 0xFF4F)
        return readCodestream(data, size);
    // A JP2 file: top-level boxes up to the contiguous codestream box "jp2c".
    std::size_t at = 0;
    while (size - at >= 8) {
        std::uint64_t length = be32(data + at);
        const std::uint32_t type = be32(data + at + 4);
        std::size_t header = 8;
        // A length of 1 means the real length follows as 64 bits; 0 means the box runs to the end
        // of the data.
        if (length == 1) {
            if (size - at < 16)
                return std::nullopt;
            length = be64(data + at + 8);
            header = 16;
        } else if (length == 0) {
            length = size - at;
        }
        // Keeps at within size, and moves it on by at least 8 bytes a round, so the loop ends.
        if (length < header || length > size - at)
            return std::nullopt;
        if (type == 0x6A703263) // "jp2c"
            return readCodestream(data + at + header, static_cast<std::size_t>(length) - header);
        at += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}
