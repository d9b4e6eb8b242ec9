/*
 * Lets the FreeImage library read WebP pictures by filling a plugin record with a table of
 * callbacks. Small callbacks describe the format and one checks the signature. The loading
 * callback pulls the rest of the stream into memory, checks the size in its header, decodes to R G
 * B A through libwebp and copies the rows into a 32-bit bitmap, which the caller then owns. The
 * format id handed over at registration is shared state that labels the error messages.
 */
#include "render/image/WebpPlugin.h"

#include "render/image/ImageLibrary.h"

#include <webp/decode.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

// Named, not anonymous: the other FreeImage plugins use the same function names.
namespace webp_plugin {

// Stays -1 until initWebpPlugin stores the real id; load reads it for its messages.
int g_formatId = -1;

// libwebp refuses larger pictures anyway; this keeps the RGBA buffer bounded.
constexpr int kMaxSide = 16383;

const char* DLL_CALLCONV format()
{
    return "WEBP";
}
const char* DLL_CALLCONV description()
{
    return "Google WebP image";
}
const char* DLL_CALLCONV extension()
{
    return "webp";
}
const char* DLL_CALLCONV regExpr()
{
    return "^RIFF....WEBP";
}
const char* DLL_CALLCONV mimeType()
{
    return "image/webp";
}
BOOL DLL_CALLCONV supportsNoPixels()
{
    return TRUE;
}

BOOL DLL_CALLCONV validate(FreeImageIO* io, fi_handle handle)
{
    // Twelve bytes cover both tags: RIFF at 0 to 3, a size field at 4 to 7 that is not compared,
    // WEBP at 8 to 11. A shorter stream is refused.
    std::array<std::uint8_t, 12> head{};
    if (io->read_proc(head.data(), 1, static_cast<unsigned>(head.size()), handle) != head.size())
        return FALSE;
    return std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0 ? TRUE : FALSE;
}

FIBITMAP* DLL_CALLCONV load(FreeImageIO* io, fi_handle handle, int page, int flags, void* data)
{
    if (handle == nullptr)
        return nullptr;
    const bool headerOnly = (flags & FIF_LOAD_NOPIXELS) != 0;
    // The picture may begin partway into the stream: with start 100 and end 1100, 1000 bytes are
    // read.
    const long start = io->tell_proc(handle);
    if (io->seek_proc(handle, 0, SEEK_END) != 0) {
        FreeImage_OutputMessageProc(g_formatId, "Can't seek to the end of the file");
        return nullptr;
    }
    const long end = io->tell_proc(handle);
    if (start < 0 || end < start) {
        FreeImage_OutputMessageProc(g_formatId, "Can't tell current position in the file");
        return nullptr;
    }
    if (io->seek_proc(handle, start, SEEK_SET) != 0) {
        FreeImage_OutputMessageProc(g_formatId, "Can't seek to the begin of the file");
        return nullptr;
    }
    std::vector<std::uint8_t> file;
    try {
        file.resize(static_cast<std::size_t>(end - start));
    } catch (const std::bad_alloc&) {
        FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
        return nullptr;
    }
    const unsigned size = static_cast<unsigned>(file.size());
    if (size == 0 || io->read_proc(file.data(), 1, size, handle) != size) {
        FreeImage_OutputMessageProc(g_formatId, "Can't read file");
        return nullptr;
    }

    int width = 0;
    int height = 0;
    if (!WebPGetInfo(file.data(), file.size(), &width, &height) || width <= 0 || height <= 0 || width > kMaxSide ||
        height > kMaxSide) {
        FreeImage_OutputMessageProc(g_formatId, "Can't detect webp stream");
        return nullptr;
    }
    // Only the header has been parsed so far, so a header-only caller gets size and depth without
    // the cost of decoding.
    FIBITMAP* dib = FreeImage_AllocateHeader(headerOnly ? TRUE : FALSE, width, height, 32, FI_RGBA_RED_MASK,
                                             FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    if (dib == nullptr) {
        FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
        return nullptr;
    }
    // Set before the header-only return, so both kinds of load report transparency alike.
    FreeImage_SetTransparent(dib, TRUE);
    if (headerOnly)
        return dib;

    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> rgba;
    try {
        rgba.resize(stride * height);
    } catch (const std::bad_alloc&) {
        // From here on a failure must unload dib, since the caller gets only null.
        FreeImage_Unload(dib);
        FreeImage_OutputMessageProc(g_formatId, "Memory allocation failed");
        return nullptr;
    }
    if (WebPDecodeRGBAInto(file.data(), file.size(), rgba.data(), rgba.size(), static_cast<int>(stride)) == nullptr) {
        FreeImage_Unload(dib);
        FreeImage_OutputMessageProc(g_formatId, "Can't decode image data");
        return nullptr;
    }
    // The first decoded row is the top one: the last scanline of the bottom-up bitmap.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(y) * stride;
        // With height 3, y = 0 goes to scanline 2 and y = 2 to scanline 0.
        BYTE* line = FreeImage_GetScanLine(dib, height - 1 - y);
        for (int x = 0; x < width; ++x, src += 4) {
            BYTE* px = line + x * 4;
            // The FI_RGBA positions depend on how the library was built, so bytes move one channel
            // at a time and the row is not copied whole.
            px[FI_RGBA_RED] = src[0];
            px[FI_RGBA_GREEN] = src[1];
            px[FI_RGBA_BLUE] = src[2];
            px[FI_RGBA_ALPHA] = src[3];
        }
    }
    return dib;
}

} // namespace webp_plugin

void DLL_CALLCONV initWebpPlugin(Plugin* plugin, int formatId)
{
    namespace w = webp_plugin;
    w::g_formatId = formatId;
    fillLoaderPlugin(plugin, {w::format, w::description, w::extension, w::regExpr, w::load, w::validate, w::mimeType,
                              w::supportsNoPixels});
}
