/*
 * Gives FreeImage a loader for PVR files. initPvrPlugin hands over the callbacks; load reads the
 * header, measures the stream, lets pvr::checkHeader compare the two and only then reads the first
 * level. Uncompressed texels are converted one by one, while PVRTC blocks are copied undecoded
 * into a bitmap that is marked with the real picture size. A header-only request takes the same
 * path without reading or filling pixels. Once the handle is known to be non-null, a failure sends
 * a message under g_formatId and returns null.
 */
#include "render/image/PvrPlugin.h"

#include "render/image/ImageLibrary.h"
#include "render/image/PvrFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// The id the library assigned to this format, kept so that messages name the right plugin; -1
// until initPvrPlugin runs.
int g_formatId = -1;

const char* DLL_CALLCONV format()
{
    return "PVR";
}
const char* DLL_CALLCONV description()
{
    return "PVR: Compressed OpenGL texture";
}
const char* DLL_CALLCONV extension()
{
    return "pvr";
}
const char* DLL_CALLCONV regExpr()
{
    return "^................................................PVR!";
}
const char* DLL_CALLCONV mimeType()
{
    return "image/pvr";
}
// Tells the library that load honours FIF_LOAD_NOPIXELS, which it does by returning a header-only
// bitmap.
BOOL DLL_CALLCONV supportsNoPixels()
{
    return TRUE;
}

// Reads a whole header from the current position, so a stream with fewer than 52 bytes left is
// refused. Only the tag is tested here; the other fields wait for load.
BOOL DLL_CALLCONV validate(FreeImageIO* io, fi_handle handle)
{
    std::array<std::uint8_t, pvr::kHeaderSize> header{};
    if (io->read_proc(header.data(), 1, static_cast<unsigned>(header.size()), handle) != header.size())
        return FALSE;
    return pvr::looksLikePvr(header) ? TRUE : FALSE;
}

// Scales a value of the given bit count to 0..255, rounding to nearest by adding half the divisor.
// For 5 bits, 16 becomes (16 * 255 + 15) / 31 = 132, and the largest value, 31, becomes 255.
std::uint8_t expand(unsigned value, unsigned bits)
{
    const unsigned max = (1u << bits) - 1;
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
}

// One texel of an uncompressed format as R, G, B, A.
void decodeTexel(std::uint32_t format, const std::uint8_t* p, std::uint8_t* rgba)
{
    const int bytes = pvr::formatBitsPerPixel(format) / 8;
    // Only the 16-bit formats read a second byte: a texel never reaches past its own size.
    const unsigned v16 = bytes == 2 ? (static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8) : 0u;
    switch (format) {
    // The first channel sits in the highest bits of the little-endian word: bytes 8F F0 give
    // 0xF08F, so red 255, green 0, blue 136, alpha 255.
    case pvr::kFormatRgba4444:
        rgba[0] = expand(v16 >> 12 & 0xf, 4);
        rgba[1] = expand(v16 >> 8 & 0xf, 4);
        rgba[2] = expand(v16 >> 4 & 0xf, 4);
        rgba[3] = expand(v16 & 0xf, 4);
        break;
    case pvr::kFormatRgba5551:
        rgba[0] = expand(v16 >> 11 & 0x1f, 5);
        rgba[1] = expand(v16 >> 6 & 0x1f, 5);
        rgba[2] = expand(v16 >> 1 & 0x1f, 5);
        rgba[3] = (v16 & 1) != 0 ? 255 : 0;
        break;
    case pvr::kFormatRgb565:
        rgba[0] = expand(v16 >> 11 & 0x1f, 5);
        rgba[1] = expand(v16 >> 5 & 0x3f, 6);
        rgba[2] = expand(v16 & 0x1f, 5);
        rgba[3] = 255;
        break;
    case pvr::kFormatRgb555:
        rgba[0] = expand(v16 >> 10 & 0x1f, 5);
        rgba[1] = expand(v16 >> 5 & 0x1f, 5);
        rgba[2] = expand(v16 & 0x1f, 5);
        rgba[3] = 255;
        break;
    case pvr::kFormatRgba8888:
        std::memcpy(rgba, p, 4);
        break;
    case pvr::kFormatBgra8888:
        rgba[0] = p[2];
        rgba[1] = p[1];
        rgba[2] = p[0];
        rgba[3] = p[3];
        break;
    case pvr::kFormatRgb888:
        rgba[0] = p[0];
        rgba[1] = p[1];
        rgba[2] = p[2];
        rgba[3] = 255;
        break;
    case pvr::kFormatAi88:
        rgba[0] = rgba[1] = rgba[2] = p[0];
        rgba[3] = p[1];
        break;
    // An alpha-only texel becomes white with that alpha.
    case pvr::kFormatA8:
        rgba[0] = rgba[1] = rgba[2] = 255;
        rgba[3] = p[0];
        break;
    // PVRTC formats would also land here, but load sends only uncompressed pictures this way.
    default: // I8
        rgba[0] = rgba[1] = rgba[2] = p[0];
        rgba[3] = 255;
        break;
    }
}

// The bitmap depth an uncompressed format becomes: grey stays grey, colour without alpha 24 bits.
unsigned bitmapDepth(std::uint32_t format)
{
    switch (format) {
    case pvr::kFormatI8:
        return 8;
    case pvr::kFormatRgb565:
    case pvr::kFormatRgb555:
    case pvr::kFormatRgb888:
        return 24;
    // AI88 and A8 come here too: they carry alpha, which an 8-bit grey bitmap has no room for.
    default:
        return 32;
    }
}

// With headerOnly set, data is never read, so load may pass the pointer of an empty vector.
FIBITMAP* uncompressedBitmap(const pvr::Info& info, const std::uint8_t* data, bool headerOnly)
{
    const std::uint32_t format = info.header.pixelFormat();
    const unsigned depth = bitmapDepth(format);
    FIBITMAP* dib = depth == 8 ? FreeImage_AllocateHeader(headerOnly ? TRUE : FALSE, info.width, info.height, 8)
                               : FreeImage_AllocateHeader(headerOnly ? TRUE : FALSE, info.width, info.height, depth,
                                                          FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (dib == nullptr) {
        FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
        return nullptr;
    }
    // Pixels of an 8-bit bitmap are palette indices, so entry i must be grey level i for the
    // file's bytes to be usable as they are. The header-only bitmap gets the palette as well.
    if (depth == 8) {
        RGBQUAD* palette = FreeImage_GetPalette(dib);
        for (unsigned i = 0; i < 256; ++i)
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
    if (headerOnly)
        return dib;
    const int texelBytes = info.bitsPerPixel / 8;
    const bool flipped = (info.header.flags & pvr::kFlagVerticalFlip) != 0;
    for (int y = 0; y < info.height; ++y) {
        // Bitmaps are bottom-up; file rows run top-down unless the file says it is flipped.
        BYTE* line = FreeImage_GetScanLine(dib, flipped ? y : info.height - 1 - y);
        // File rows are packed without padding, whereas bitmap lines are padded to 4 bytes; that
        // is why each line is looked up separately instead of copying the level whole.
        const std::uint8_t* src = data + static_cast<std::size_t>(y) * info.width * texelBytes;
        for (int x = 0; x < info.width; ++x, src += texelBytes) {
            std::uint8_t rgba[4];
            decodeTexel(format, src, rgba);
            // In I8, the one format of depth 8, decodeTexel puts the same grey in red, green and
            // blue, so red is enough.
            if (depth == 8) {
                line[x] = rgba[0];
                continue;
            }
            // The FI_RGBA constants give each channel's byte position, which depends on the
            // platform's colour order.
            BYTE* px = line + x * (depth / 8);
            px[FI_RGBA_RED] = rgba[0];
            px[FI_RGBA_GREEN] = rgba[1];
            px[FI_RGBA_BLUE] = rgba[2];
            if (depth == 32)
                px[FI_RGBA_ALPHA] = rgba[3];
        }
    }
    if (depth == 32)
        FreeImage_SetTransparent(dib, TRUE);
    return dib;
}

FIBITMAP* DLL_CALLCONV load(FreeImageIO* io, fi_handle handle, int page, int flags, void* data)
{
    if (handle == nullptr)
        return nullptr;
    const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) != 0;
    // The picture need not begin at offset 0 of the stream, so the size and the later seek are
    // both counted from here.
    const long start = io->tell_proc(handle);
    std::array<std::uint8_t, pvr::kHeaderSize> headerBytes{};
    if (start < 0 ||
        io->read_proc(headerBytes.data(), 1, static_cast<unsigned>(headerBytes.size()), handle) != headerBytes.size()) {
        FreeImage_OutputMessageProc(g_formatId, "Can't read header from file");
        return nullptr;
    }
    // The file's size bounds everything the header claims.
    if (io->seek_proc(handle, 0, SEEK_END) != 0) {
        FreeImage_OutputMessageProc(g_formatId, "Can't seek to the end of the file");
        return nullptr;
    }
    const long end = io->tell_proc(handle);
    // Measuring moved the position to the end, so it is put back just behind the header. That is
    // where the level starts, since checkHeader accepts no header length but 52.
    if (end < start || io->seek_proc(handle, start + static_cast<long>(pvr::kHeaderSize), SEEK_SET) != 0) {
        FreeImage_OutputMessageProc(g_formatId, "Can't tell the size of the file");
        return nullptr;
    }
    std::string error;
    auto info = pvr::checkHeader(pvr::readHeader(headerBytes), static_cast<std::uint64_t>(end - start), error);
    if (!info) {
        FreeImage_OutputMessageProc(g_formatId, "Bad header: %s", error.c_str());
        return nullptr;
    }

    std::vector<std::uint8_t> level;
    if (!headerOnly) {
        // The exception is caught here because it must not travel through the library's C
        // callback.
        try {
            level.resize(info->dataSize);
        } catch (const std::bad_alloc&) {
            FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
            return nullptr;
        }
        // The cast loses nothing: checkHeader's limit on the sides keeps a level at 67108864 bytes
        // or less.
        const unsigned wanted = static_cast<unsigned>(info->dataSize);
        if (io->read_proc(level.data(), 1, wanted, handle) != wanted) {
            FreeImage_OutputMessageProc(g_formatId, "Can't read data from file");
            return nullptr;
        }
    }

    if (!info->compressed)
        return uncompressedBitmap(*info, level.data(), headerOnly);

    // The blocks as the bits of a one-row 8-bit bitmap, exactly as long as the level.
    FIBITMAP* dib = FreeImage_AllocateHeader(headerOnly ? TRUE : FALSE, static_cast<int>(info->dataSize), 1, 8);
    if (dib == nullptr) {
        FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
        return nullptr;
    }
    if (!headerOnly)
        std::memcpy(FreeImage_GetBits(dib), level.data(), info->dataSize);
    // The bitmap's own width is a byte count, so the real size must be attached: a 64x64 picture
    // at 4 bpp is 2048 wide and 1 high.
    ofMarkPvrtcBitmap(dib, {info->width, info->height, info->bitsPerPixel});
    return dib;
}

} // namespace

void DLL_CALLCONV initPvrPlugin(Plugin* plugin, int formatId)
{
    g_formatId = formatId;
    // The callbacks are matched by position, and the text ones share a signature, so swapping two
    // of them would still compile.
    fillLoaderPlugin(plugin, {format, description, extension, regExpr, load, validate, mimeType, supportsNoPixels});
}
