/*
 * Loads a picture file or buffer through FreeImage into packed top-down pixels, uploads them as a
 * GL texture and draws it. Decoding checks the declared size first where the format allows it,
 * then copies the library's bitmap into m_pixels; this half needs no GL context. finishLoad is the
 * second half: it allocates the texture, has update fill it and may free the pixels.
 * m_pixelsLoaded links the halves, so a load that finds it set skips decoding. Drawing goes
 * through drawIfValid, which also reloads a texture that was lost.
 */
#include "render/image/ofImage.h"

#include "core/text/OfUtils.h"
#include "render/image/ImageLibrary.h"
#include "render/image/Jpeg2000Header.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

constexpr int kPvrtc4Format = 0x8C02; // GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
constexpr int kPvrtc2Format = 0x8C03; // GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG

// Makes the buffer hold `bytes` for a picture of this size and depth; reused when they match.
void prepareBuffer(ofPixels& pix, int w, int h, int bpp, bool compressed, std::size_t bytes)
{
    // release() clears bAllocated, so a freed buffer fails this test and is allocated anew.
    const bool same = pix.bAllocated && pix.width == w && pix.height == h && pix.bitsPerPixel == bpp &&
                      pix.compressed == compressed && pix.byteCount == bytes;
    if (!same) {
        // A size of zero still gets one byte, so the pointer is not null afterwards.
        pix.pixels.reset(new unsigned char[bytes > 0 ? bytes : 1]);
        pix.byteCount = bytes;
    }
    pix.bAllocated = true;
    pix.width = w;
    pix.height = h;
    pix.bitsPerPixel = bpp;
    // Rounds up to whole bytes: 24 bits give 3, while the 2 or 4 bits of PVRTC give 1.
    pix.bytesPerPixel = (bpp + 7) / 8;
    pix.compressed = compressed;
}

// A standard bitmap of 8-bit grey, 24 or 32 bits: `dib` itself when it is one, otherwise a
// conversion to 32 bits (the caller unloads it). Null on failure.
FIBITMAP* standardBitmap(FIBITMAP* dib)
{
    FIBITMAP* current = dib;
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (type != FIT_BITMAP) {
        // 16-bit colour converts directly to 32 bits; other types are scaled linearly into a
        // standard bitmap, which still goes through the depth check below.
        current = (type == FIT_RGB16 || type == FIT_RGBA16) ? FreeImage_ConvertTo32Bits(dib)
                                                            : FreeImage_ConvertToStandardType(dib, TRUE);
        if (current == nullptr)
            return nullptr;
    }
    const unsigned bpp = FreeImage_GetBPP(current);
    // Only grey with 0 as black can be used byte for byte; a palette or inverted grey picture
    // takes the 32-bit conversion.
    const bool grey = bpp == 8 && FreeImage_GetColorType(current) == FIC_MINISBLACK;
    if (bpp == 24 || bpp == 32 || grey)
        return current;
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(current);
    // Drops the intermediate bitmap but not dib, which the caller still unloads.
    if (current != dib)
        FreeImage_Unload(current);
    return converted;
}

// Copies dib into pix and leaves dib for the caller to unload. PVRTC is tested first because its
// blocks must be copied as they are, not converted as colours. False means the conversion failed,
// and pix is then untouched.
bool putBitmapIntoPixels(FIBITMAP* dib, ofPixels& pix)
{
    if (auto pvrtc = ofPvrtcDescription(dib)) {
        // For PVRTC the bitmap is only a byte carrier: its width is the number of bytes, and the
        // picture's real size comes from the description.
        const std::size_t bytes = FreeImage_GetWidth(dib);
        prepareBuffer(pix, pvrtc->width, pvrtc->height, pvrtc->bitsPerPixel, true, bytes);
        std::memcpy(pix.pixels.get(), FreeImage_GetBits(dib), bytes);
        return true;
    }
    FIBITMAP* src = standardBitmap(dib);
    if (src == nullptr)
        return false;
    const int w = static_cast<int>(FreeImage_GetWidth(src));
    const int h = static_cast<int>(FreeImage_GetHeight(src));
    const int bpp = static_cast<int>(FreeImage_GetBPP(src));
    const int channels = bpp / 8;
    // Rows are packed: 5 pixels of 24 bits take 15 bytes here, while the library pads its scanline
    // to 16.
    const std::size_t rowBytes = static_cast<std::size_t>(w) * channels;
    prepareBuffer(pix, w, h, bpp, false, rowBytes * h);
    for (int y = 0; y < h; ++y) {
        // Bitmaps are bottom-up with the library's channel order; ours are top-down R G B A.
        const BYTE* line = FreeImage_GetScanLine(src, h - 1 - y);
        unsigned char* out = pix.pixels.get() + rowBytes * y;
        if (channels == 1) {
            std::memcpy(out, line, rowBytes);
            continue;
        }
        for (int x = 0; x < w; ++x, line += channels, out += channels) {
            out[0] = line[FI_RGBA_RED];
            out[1] = line[FI_RGBA_GREEN];
            out[2] = line[FI_RGBA_BLUE];
            if (channels == 4)
                out[3] = line[FI_RGBA_ALPHA];
        }
    }
    switch (bpp) {
    case 8:
        pix.glDataType = GL_LUMINANCE;
        pix.imageType = OF_IMAGE_GRAYSCALE;
        break;
    case 24:
        pix.glDataType = GL_RGB;
        pix.imageType = OF_IMAGE_COLOR;
        break;
    default:
        pix.glDataType = GL_RGBA;
        pix.imageType = OF_IMAGE_COLOR_ALPHA;
        break;
    }
    // src differs from dib only when standardBitmap made a conversion, which is owned here.
    if (src != dib)
        FreeImage_Unload(src);
    return true;
}

bool usableFormat(FREE_IMAGE_FORMAT fif)
{
    // The plugin test compares with TRUE because the library answers -1 for an unknown format,
    // which would also count as true.
    return fif != FIF_UNKNOWN && FreeImage_IsPluginEnabled(fif) == TRUE && FreeImage_FIFSupportsReading(fif);
}

float checkedShrink(float shrink, const std::string& name)
{
    // NaN fails the comparison and infinity fails isfinite, so both fall back to 1.
    if (shrink > 0.0f && std::isfinite(shrink))
        return shrink;
    ofLog(OF_ERROR, "ofImage: shrink factor %d for %s is not positive; loading at full size", static_cast<int>(shrink),
          name.c_str());
    return 1.0f;
}

// Larger pictures cannot become GL ES textures anyway; refusing them before decoding keeps a
// hostile header from asking for gigabytes. Our pictures are at most 4096 on a side.
constexpr unsigned kMaxImageSide = 8192;
// Equals 4096 x 4096. 8192 x 2048 also fits exactly, while 8192 x 4096 passes the side limit but
// not this one.
constexpr std::uint64_t kMaxImagePixels = 16u * 1024 * 1024;

// The sides are tested before the product, which therefore cannot overflow: when it is computed it
// is at most 8192 x 8192.
bool sizeWithinLimits(std::uint64_t w, std::uint64_t h)
{
    return w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// Draws that reload a lost texture before giving up on it, as many as the image manager's
// attempts at making a texture.
constexpr int kMaxReloads = 4;

// The picture's size from its header, where the loader can read just that; true when it fits.
bool sizeAcceptable(FIBITMAP* header, const std::string& name)
{
    if (header == nullptr)
        return true; // the full load reports what is wrong
    const unsigned w = FreeImage_GetWidth(header);
    const unsigned h = FreeImage_GetHeight(header);
    // The header bitmap is owned here; its size has been copied out, so it can go before either
    // answer.
    FreeImage_Unload(header);
    if (sizeWithinLimits(w, h))
        return true;
    ofLog(OF_ERROR, "ofImage: %s is %ux%u, more than %u on a side or %llu pixels; not loaded", name.c_str(), w, h,
          kMaxImageSide, static_cast<unsigned long long>(kMaxImagePixels));
    return false;
}

// The JPEG 2000 loader cannot read just the header, and the decoder allocates for whatever
// the header declares: its SIZ marker is checked first. True when the picture may be decoded.
bool jpeg2000Acceptable(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    constexpr std::uint32_t kMaxComponents = 4;
    constexpr std::uint64_t kMaxTiles = 4096;
    const std::optional<Jpeg2000Size> declared = readJpeg2000Size(data, size);
    if (!declared) {
        ofLog(OF_ERROR, "ofImage: %s has no readable JPEG 2000 size header; not loaded", name.c_str());
        return false;
    }
    // Components and tiles are limited as well, since a picture with small sides can still declare
    // many of them.
    if (!sizeWithinLimits(declared->width, declared->height) || declared->components == 0 ||
        declared->components > kMaxComponents || declared->tiles > kMaxTiles) {
        ofLog(OF_ERROR, "ofImage: %s declares %ux%u with %u components in %llu tiles; not loaded", name.c_str(),
              declared->width, declared->height, declared->components,
              static_cast<unsigned long long>(declared->tiles));
        return false;
    }
    return true;
}

bool isJpeg2000(FREE_IMAGE_FORMAT fif)
{
    return fif == FIF_J2K || fif == FIF_JP2;
}

// Decodes the picture of a usable format from memory, after its size is checked. True when
// the pixels hold it.
bool decodeMemory(FIMEMORY* memory, FREE_IMAGE_FORMAT fif, const std::string& bytes, const std::string& name,
                  ofPixels& pixels)
{
    // JPEG 2000 is judged from the raw bytes, a format that can load without pixels from a
    // header-only bitmap.
    const bool fits = isJpeg2000(fif)
                          ? jpeg2000Acceptable(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name)
                          : !FreeImage_FIFSupportsNoPixels(fif) ||
                                sizeAcceptable(FreeImage_LoadFromMemory(fif, memory, FIF_LOAD_NOPIXELS), name);
    if (!fits)
        return false;
    // The header-only load has moved the stream, so the full load must start again from 0.
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    FIBITMAP* dib = FreeImage_LoadFromMemory(fif, memory, 0);
    if (dib == nullptr) {
        ofLog(OF_ERROR, "ofImage: %s is damaged and cannot be decoded; not loaded", name.c_str());
        return false;
    }
    const bool loaded = putBitmapIntoPixels(dib, pixels);
    FreeImage_Unload(dib);
    return loaded;
}

// The whole file in `bytes`; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes)
{
    // Opening at the end makes tellg the file size; seekg then goes back to the start for the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // A short read sets the stream's fail state, so a partly filled buffer is reported as false.
    return static_cast<bool>(in.read(bytes.data(), size));
}

// A GL context is current on this thread (the extension string needs one).
bool glContextCurrent()
{
    return glGetString(GL_VERSION) != nullptr;
}

} // namespace

ofImage::ofImage()
{
    ofInitFreeImage();
}

ofImage::~ofImage()
{
    clear();
}

// A dot counts as an extension only after the last slash: "ui.old/hero" becomes "ui.old/hero.png".
// Only the last dot is looked at, so "hero._2.png" stays as it is, while "hero._2" becomes "hero"
// and gets no ".png".
std::string ofImage::resolveName(const std::string& name)
{
    std::string result = name;
    const std::size_t slash = result.rfind('/');
    const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = result.rfind('.');
    if (dot == std::string::npos || dot < baseStart)
        result += ".png";
    else if (dot + 1 < result.size() && result[dot + 1] == '_')
        result.erase(dot);
    return ofToDataPath(result);
}

int ofImage::loadImage(const std::string& name, bool freePixels)
{
    return loadImage(name, freePixels, 1.0f);
}

// Decodes only when no pixels are loaded yet; after loadPixels it just records the name and makes
// the texture, and shrink then has no effect.
int ofImage::loadImage(const std::string& name, bool freePixels, float shrink)
{
    m_fileName = name;
    m_freePixels = freePixels;
    if (!m_pixelsLoaded) {
        const std::string resolved = resolveName(name);
        if (m_fileName.empty())
            m_fileName = resolved;
        decodeFile(resolved);
        shrink = checkedShrink(shrink, resolved);
        if (m_pixelsLoaded && shrink != 1.0f && !m_pixels.compressed) {
            // Rounds up: a width of 101 with shrink 2 gives 51, and a side does not drop to 0.
            resizePixels(static_cast<int>(std::ceil(m_pixels.width / shrink)),
                         static_cast<int>(std::ceil(m_pixels.height / shrink)));
        }
        if (!m_pixelsLoaded)
            return OF_LOAD_FILE_NOT_READ;
    }
    return finishLoad();
}

int ofImage::loadImageFromBuffer(const std::string& name, const std::string& bytes, bool freePixels)
{
    return loadImageFromBuffer(name, bytes, freePixels, 1.0f);
}

int ofImage::loadImageFromBuffer(const std::string& name, const std::string& bytes, bool freePixels, float shrink)
{
    m_fileName = name;
    m_freePixels = freePixels;
    if (!m_pixelsLoaded) {
        // The memory handle reads the caller's bytes in place, so they must outlive it. The
        // const_cast only satisfies the signature, as the stream is just read.
        FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                                static_cast<DWORD>(bytes.size()));
        if (memory == nullptr) {
            ofLog(OF_ERROR, "Couldn't create memory handle");
            return OF_LOAD_OUT_OF_MEMORY;
        }
        const FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(memory, 0);
        if (fif == ofImageFormatPvr()) {
            ofLog(OF_ERROR, "ofImage: %s is PVR data, which is not loaded from memory", name.c_str());
        } else if (!usableFormat(fif)) {
            ofLog(OF_ERROR, "ofImage: %s is no picture of a format the game reads; not loaded", name.c_str());
        } else {
            m_pixelsLoaded = decodeMemory(memory, fif, bytes, name, m_pixels);
        }
        FreeImage_CloseMemory(memory);
        shrink = checkedShrink(shrink, name);
        // PVR data was turned away above, and resizePixels itself refuses compressed pixels, so
        // there is no test for them here.
        if (m_pixelsLoaded && shrink != 1.0f) {
            resizePixels(static_cast<int>(std::ceil(m_pixels.width / shrink)),
                         static_cast<int>(std::ceil(m_pixels.height / shrink)));
        }
        if (!m_pixelsLoaded)
            return OF_LOAD_FILE_NOT_READ;
    }
    return finishLoad();
}

// Makes no GL calls, so it can run on a worker thread; a later loadImage on the GL thread finds
// m_pixelsLoaded set and goes straight to finishLoad. It does not set m_fileName.
int ofImage::loadPixels(const std::string& name)
{
    if (m_pixelsLoaded)
        return OF_LOAD_OK;
    return decodeFile(resolveName(name));
}

// Callers enter with m_pixelsLoaded false and only a successful decode sets it, so the final
// status can be read from it.
int ofImage::decodeFile(const std::string& path)
{
    // Missing files are routine (the manager probes the _2 and _4 variants): no log line.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return OF_LOAD_FILE_NOT_READ;
    // Read once: the format, the size check and the decoding all look at these bytes.
    std::string bytes;
    if (!readWholeFile(path, bytes)) {
        ofLog(OF_ERROR, "ofImage: %s cannot be read; not loaded", path.c_str());
        return OF_LOAD_FILE_NOT_READ;
    }
    FIMEMORY* memory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (memory == nullptr) {
        ofLog(OF_ERROR, "ofImage: no memory to decode %s; not loaded", path.c_str());
        return OF_LOAD_OUT_OF_MEMORY;
    }
    FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeFromMemory(memory, 0);
    // Bytes without a recognised signature are judged by the file's extension instead.
    if (fif == FIF_UNKNOWN)
        fif = FreeImage_GetFIFFromFilename(path.c_str());
    if (usableFormat(fif)) {
        m_pixelsLoaded = decodeMemory(memory, fif, bytes, path, m_pixels);
    } else {
        ofLog(OF_ERROR, "ofImage: %s is no picture of a format the game reads; not loaded", path.c_str());
    }
    // Closed while bytes is still alive, as the handle reads from that buffer.
    FreeImage_CloseMemory(memory);
    return m_pixelsLoaded ? OF_LOAD_OK : OF_LOAD_FILE_NOT_READ;
}

// The texture half of a load, entered once m_pixelsLoaded is true. If the pixels were already
// released or textures are off, the upload is skipped and the answer is OF_LOAD_OK.
int ofImage::finishLoad()
{
    int status = OF_LOAD_OK;
    if (m_pixels.bAllocated && m_bUseTexture) {
        if (m_pixels.compressed) {
            // Without a context the allocation below answers "no texture name" and keeps the pixels.
            if (glContextCurrent() && !ofGLHasExtension("GL_IMG_texture_compression_pvrtc")) {
                ofLog(OF_ERROR, "ofImage: %s holds PVRTC data and this GL has no PVRTC support; not loading",
                      m_fileName.c_str());
                m_pixels.release();
                m_pixelsLoaded = false;
                return OF_LOAD_FILE_NOT_READ;
            }
            m_tex.setCompression(OF_COMPRESS_PVRTC);
        }
        // Plain pixels use one GL constant as both internal and data format, because GL ES 1 wants
        // the two to match.
        const int internalFormat =
            m_pixels.compressed ? (m_pixels.bitsPerPixel == 2 ? kPvrtc2Format : kPvrtc4Format) : m_pixels.glDataType;
        status = m_tex.allocate(m_pixels.width, m_pixels.height, internalFormat);
        // Returns ahead of the release below, so the pixels survive even with m_freePixels and a
        // later load on a GL thread can finish the job.
        if (status == OF_LOAD_NO_TEXTURE_NAME)
            return status;
        // Neither texture nor pixels would be left: nothing is loaded, and the next load decodes again.
        if (status == OF_LOAD_OUT_OF_MEMORY && m_freePixels)
            m_pixelsLoaded = false;
        if (status == OF_LOAD_OK)
            update();
        // Copied out so that size, depth and type can still be asked for after the pixels are
        // released.
        m_width = m_pixels.width;
        m_height = m_pixels.height;
        m_bpp = m_pixels.bitsPerPixel;
        m_type = m_pixels.imageType;
    }
    if (m_freePixels)
        m_pixels.release();
    return status;
}

// Uploads m_pixels into the texture, which finishLoad has allocated by then. Compressed data has
// its byte count set beforehand, because loadData is given only the width and height.
void ofImage::update()
{
    if (!m_pixels.bAllocated)
        return;
    if (m_pixels.compressed)
        m_tex.setCompressedSize(static_cast<int>(m_pixels.byteCount));
    m_tex.loadData(m_pixels.pixels.get(), m_pixels.width, m_pixels.height, m_pixels.glDataType, m_pixels.compressed);
}

// Rescales the decoded pixels by way of temporary library bitmaps. The texture is not touched,
// which is why the loads call this before finishLoad. When a library step fails, the old pixels
// stay intact at their old size.
void ofImage::resizePixels(int w, int h)
{
    if (!m_pixels.bAllocated || m_pixels.compressed) {
        ofLog(OF_ERROR, "ofImage: %s has no plain pixels to resize", m_fileName.c_str());
        return;
    }
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    const int bpp = m_pixels.bitsPerPixel;
    const int rowBytes = m_pixels.width * m_pixels.bytesPerPixel;
    // The library filters each byte channel alike, so our channel order can pass through as it is.
    FIBITMAP* src = FreeImage_ConvertFromRawBits(m_pixels.pixels.get(), m_pixels.width, m_pixels.height, rowBytes,
                                                 static_cast<unsigned>(bpp), 0, 0, 0, TRUE);
    if (src == nullptr) {
        ofLog(OF_ERROR, "ofImage: %s could not be resized to %dx%d", m_fileName.c_str(), w, h);
        return;
    }
    if (bpp == 8) {
        // An 8-bit bitmap takes its colours from a palette; with entry i set to grey i the library
        // treats it as plain grey and can hand back 8 bits.
        RGBQUAD* palette = FreeImage_GetPalette(src);
        for (unsigned i = 0; palette != nullptr && i < 256; ++i)
            palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
    FIBITMAP* dst = FreeImage_Rescale(src, w, h, FILTER_BICUBIC);
    FreeImage_Unload(src);
    // The output buffer is sized from the old depth, so a result of another depth is refused:
    // 24-bit rows would overrun a buffer made for 8 bits.
    if (dst == nullptr || static_cast<int>(FreeImage_GetBPP(dst)) != bpp) {
        if (dst != nullptr)
            FreeImage_Unload(dst);
        ofLog(OF_ERROR, "ofImage: %s could not be resized to %dx%d", m_fileName.c_str(), w, h);
        return;
    }
    const std::size_t outRow = static_cast<std::size_t>(w) * m_pixels.bytesPerPixel;
    // The buffer is replaced only after the rescale has succeeded; with an unchanged size the old
    // one already fits.
    if (m_pixels.width != w || m_pixels.height != h) {
        m_pixels.pixels.reset(new unsigned char[outRow * h]);
        m_pixels.byteCount = outRow * h;
    }
    // Top-down is TRUE here and in the first conversion, so the two flips cancel and rows stay top
    // first.
    FreeImage_ConvertToRawBits(m_pixels.pixels.get(), dst, static_cast<int>(outRow), static_cast<unsigned>(bpp), 0, 0,
                               0, TRUE);
    FreeImage_Unload(dst);
    m_pixels.width = w;
    m_pixels.height = h;
}

// Builds the texture anew from the file under m_fileName. Clearing m_pixelsLoaded forces a fresh
// decode, because the pixels may have been released after the first upload.
void ofImage::reloadTexture()
{
    m_tex.forget();
    m_pixelsLoaded = false;
    loadImage(m_fileName, m_freePixels);
}

// Returns the image to an unloaded state, ready for another load; m_fileName and m_freePixels
// remain. The texture is dealt with before m_bUseTexture goes back to true, since that flag
// decides whether it is cleared at all.
void ofImage::clear()
{
    m_pixels = ofPixels{};
    if (m_bUseTexture)
        m_tex.clear();
    m_bpp = 0;
    m_width = 0;
    m_height = 0;
    m_type = OF_IMAGE_UNDEFINED;
    m_bUseTexture = true;
    m_pixelsLoaded = false;
    m_reloadsLeft = 0;
}

void ofImage::draw(float x, float y)
{
    // release() keeps width and height, so the natural size is still known after the pixels are
    // gone.
    draw(x, y, static_cast<float>(m_pixels.width), static_cast<float>(m_pixels.height));
}

void ofImage::draw(float x, float y, float w, float h)
{
    drawIfValid(x, y, 0.0f, w, h, nullptr);
}

void ofImage::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh)
{
    const float sub[4] = {sx, sy, sw, sh};
    drawIfValid(x, y, z, w, h, sub);
}

void ofImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh)
{
    drawSubsection(x, y, 0.0f, w, h, sx, sy, sw, sh);
}

// The common end of the draw calls. A null subsection draws the whole texture and ignores z. For a
// texture that was never allocated m_reloadsLeft is 0, so nothing is drawn and no load starts.
void ofImage::drawIfValid(float x, float y, float z, float w, float h, const float* subsection)
{
    if (!m_bUseTexture)
        return;
    if (!m_tex.isValid()) {
        // A texture that existed and is gone went with a lost context: load it again, draw next
        // frame. A reload that fails is tried again by the following draws, a few times.
        if (m_tex.isAllocated())
            m_reloadsLeft = kMaxReloads;
        if (m_reloadsLeft > 0) {
            // The attempt is counted before it is made: while the texture stays unallocated,
            // failures leave 3, 2, 1 and then 0, and the last one logs the error.
            --m_reloadsLeft;
            reloadTexture();
            if (m_tex.isValid())
                m_reloadsLeft = 0;
            else if (m_reloadsLeft == 0)
                ofLog(OF_ERROR, "ofImage: the lost texture of %s could not be reloaded in %d attempts",
                      m_fileName.c_str(), kMaxReloads);
        }
        return;
    }
    if (subsection != nullptr)
        m_tex.drawSubsection(x, y, z, w, h, subsection[0], subsection[1], subsection[2], subsection[3]);
    else
        m_tex.draw(x, y, w, h);
}

// The anchor is kept by the texture, so with textures off the anchor calls do nothing.
void ofImage::setAnchorPercent(float xPct, float yPct)
{
    if (m_bUseTexture)
        m_tex.setAnchorPercent(xPct, yPct);
}

void ofImage::setAnchorPoint(float x, float y)
{
    if (m_bUseTexture)
        m_tex.setAnchorPoint(x, y);
}

void ofImage::resetAnchor()
{
    if (m_bUseTexture)
        m_tex.resetAnchor();
}

ofTexture& ofImage::getTextureReference()
{
    // Only warns: the caller still gets the reference, so it must check the texture itself before
    // relying on it.
    if (!m_tex.isAllocated())
        ofLog(OF_WARNING, "ofImage - getTextureReference - texture is not allocated");
    return m_tex;
}
