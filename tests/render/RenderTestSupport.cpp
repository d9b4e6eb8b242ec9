/*
 * Gives the render tests a reset headless window, small RGBA pictures computed in memory, and
 * encoders that turn those pictures into image files. A picture from solid or quadrants goes
 * through toBitmap into a FreeImage bitmap, and save writes that bitmap and frees it. WebP goes
 * straight from the RGBA bytes to libwebp, and pvrBytes returns its bytes instead of writing a
 * file. The window is shared by its callers, so GL state left by one test lasts until freshFrame
 * resets it.
 */
#include "RenderTestSupport.h"

#include "GlCallLog.h"
#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"
#include "support/TestPaths.h"

#include <FreeImage.h>
#include <GLES/gl.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace rendertest {

namespace {

// Unloads the bitmap on leaving the scope, also when an exception does so. It must not be copied,
// since two owners would unload the same bitmap twice.
struct Bitmap {
    FIBITMAP* dib = nullptr;
    ~Bitmap()
    {
        if (dib)
            FreeImage_Unload(dib);
    }
};

// A FreeImage bitmap of the picture in the library's own channel order.
FIBITMAP* toBitmap(const Picture& p, int bpp)
{
    FIBITMAP* dib = FreeImage_Allocate(p.width, p.height, bpp, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    // An 8-bit bitmap stores palette indices. With entry i set to grey i, the loop below can store
    // the red byte itself as the index.
    if (bpp == 8) {
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        for (int i = 0; i < 256; ++i)
            pal[i].rgbRed = pal[i].rgbGreen = pal[i].rgbBlue = static_cast<BYTE>(i);
    }
    for (int y = 0; y < p.height; ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, p.height - 1 - y);
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* s = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
            if (bpp == 8) {
                line[x] = s[0];
                continue;
            }
            BYTE* d = line + x * (bpp / 8);
            // The FI_RGBA constants give the byte position of a channel on this platform, which is
            // often blue first, so the bytes cannot be copied across in one go.
            d[FI_RGBA_RED] = s[0];
            d[FI_RGBA_GREEN] = s[1];
            d[FI_RGBA_BLUE] = s[2];
            if (bpp == 32)
                d[FI_RGBA_ALPHA] = s[3];
        }
    }
    if (bpp == 32)
        FreeImage_SetTransparent(dib, TRUE);
    return dib;
}

// Takes ownership of dib: it is freed whether the write succeeds or throws, so callers pass a new
// bitmap and do not touch it again.
void save(FREE_IMAGE_FORMAT fif, FIBITMAP* dib, const std::filesystem::path& path, int flags = 0)
{
    Bitmap owner{dib};
    if (!FreeImage_Save(fif, dib, path.c_str(), flags))
        throw std::runtime_error("cannot write fixture " + path.string());
}

void put32(std::string& out, std::uint32_t v)
{
    // Low byte first whatever the host's byte order: 52 goes out as 34 00 00 00 in hex.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

} // namespace

host::HostWindow* freshFrame()
{
    // Made on the first call and kept until the program ends. A failed creation is kept as well,
    // so later calls return null without trying again.
    static std::unique_ptr<host::HostWindow> window = [] {
        host::WindowOptions options;
        options.width = kWindowSize;
        options.height = kWindowSize;
        options.headless = true;
        return host::HostWindow::create(options);
    }();
    if (!window)
        return nullptr;
    window->makeCurrent();
    glViewport(0, 0, kWindowSize, kWindowSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as 128 and top as 0, which turns y downwards with one unit to a pixel.
    glOrthof(0, kWindowSize, kWindowSize, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    // glClear obeys the scissor box, so a scissor left on by an earlier test would keep part of
    // its frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    return window.get();
}

host::HostWindow* drawingFrame(bool powerOfTwo)
{
    ofDisableDataPath();
    host::HostWindow* window = freshFrame();
    if (window == nullptr)
        return nullptr;
    ofDisableTextureEdgeHack();
    ofSetTexturePowerOfTwo(powerOfTwo);
    ofSetHexColor(0xffffffffu);
    // Reset last, so the log a test reads does not start with calls made by this setup.
    glcalls::reset();
    return window;
}

std::uint32_t Picture::at(int x, int y) const
{
    // No bounds check: x and y must lie inside the picture.
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

Picture solid(int w, int h, std::uint32_t c)
{
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = static_cast<std::uint8_t>(c >> 24);
        p.rgba[i + 1] = static_cast<std::uint8_t>(c >> 16);
        p.rgba[i + 2] = static_cast<std::uint8_t>(c >> 8);
        p.rgba[i + 3] = static_cast<std::uint8_t>(c);
    }
    return p;
}

Picture quadrants(int w, int h)
{
    Picture p = solid(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Integer halves: with a width of 5, columns 0 and 1 are left and 2 to 4 are right.
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            const std::uint32_t c = !bottom ? (right ? 0x00ff00ffu : 0xff0000ffu) : (right ? 0xffffffffu : 0x0000ffffu);
            std::uint8_t* d = &p.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            d[0] = static_cast<std::uint8_t>(c >> 24);
            d[1] = static_cast<std::uint8_t>(c >> 16);
            d[2] = static_cast<std::uint8_t>(c >> 8);
            d[3] = static_cast<std::uint8_t>(c);
        }
    }
    return p;
}

void writePng(const std::filesystem::path& path, const Picture& picture, int bpp)
{
    std::filesystem::create_directories(path.parent_path());
    save(FIF_PNG, toBitmap(picture, bpp), path);
}

void writePalettePng(const std::filesystem::path& path, const Picture& picture)
{
    std::filesystem::create_directories(path.parent_path());
    // Quantizing returns a second bitmap. This owner frees the 24-bit source, and save frees the
    // result.
    Bitmap full{toBitmap(picture, 24)};
    save(FIF_PNG, FreeImage_ColorQuantize(full.dib, FIQ_WUQUANT), path);
}

void writeJpeg(const std::filesystem::path& path, const Picture& picture)
{
    std::filesystem::create_directories(path.parent_path());
    save(FIF_JPEG, toBitmap(picture, 24), path, JPEG_QUALITYSUPERB);
}

void writeJp2(const std::filesystem::path& path, const Picture& picture, bool codestream)
{
    std::filesystem::create_directories(path.parent_path());
    // Lossless (rate 1) so the colours come back exactly.
    save(codestream ? FIF_J2K : FIF_JP2, toBitmap(picture, 24), path, 1);
}

void writeWebp(const std::filesystem::path& path, const Picture& picture)
{
    std::filesystem::create_directories(path.parent_path());
    std::uint8_t* out = nullptr;
    const std::size_t size =
        WebPEncodeLosslessRGBA(picture.rgba.data(), picture.width, picture.height, picture.width * 4, &out);
    // libwebp reports a failed encode by a size of 0.
    if (size == 0)
        throw std::runtime_error("cannot encode webp fixture");
    testsupport::writeFileBytes(path, std::string(reinterpret_cast<const char*>(out), size));
    WebPFree(out);
}

std::string pvrBytes(std::uint32_t pixelFormat, std::uint32_t width, std::uint32_t height, std::uint32_t bpp,
                     const std::string& data, std::uint32_t flags)
{
    std::string out;
    // The header is 13 fields of 4 bytes, which makes 52, and height comes before width.
    put32(out, 52);
    put32(out, height);
    put32(out, width);
    put32(out, 0);
    // The low byte belongs to the pixel format, so that byte of flags is dropped: flags 0x8001
    // with format 0x13 give 0x8013. The format itself is not masked and must stay below 0x100.
    put32(out, (flags & ~0xffu) | pixelFormat);
    put32(out, static_cast<std::uint32_t>(data.size()));
    put32(out, bpp);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    out += "PVR!";
    put32(out, 1);
    return out + data;
}

} // namespace rendertest
