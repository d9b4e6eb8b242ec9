/*
 * Drives ofImage from file name to drawn pixel. A typical test writes a small picture into a
 * temporary directory, loads it, and checks the returned status, the pixel record and the colours
 * read back from the window. Loading has two halves, decoding the pixels and making the texture,
 * and several tests stop or break it between them to pin down what is kept and what is tried
 * again. Failures are staged through the GL call log's injections, by deleting the texture behind
 * the image's back, or by moving the file away. The call log also proves that something was not
 * drawn or uploaded.
 */
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "core/text/OfUtils.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ofImage.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using rendertest::Picture;
namespace fs = std::filesystem;

// googletest builds a new fixture for each TEST_F, so no test sees files written by another.
class Image : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so tests use m_window without a null check of
    // their own.
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
    }
    // Injected GL failures live outside the fixture, so one that a test did not use up would
    // otherwise hit a later test.
    void TearDown() override { glcalls::clearInjections(); }

    std::string path(const std::string& name) const { return (m_dir.path() / name).string(); }

    testsupport::TempDir m_dir;
    // Handed out by drawingFrame(); the fixture never deletes it.
    host::HostWindow* m_window = nullptr;
};

// Compares two packed colours byte by byte, alpha included. Tolerance applies to each channel on
// its own: with 12, red 0xff against 0xf4 passes (11 apart), and small errors in several channels
// do not add up.
bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed ints, because an unsigned difference would wrap when cb is larger than ca.
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

// A name without an extension gets ".png", and only a dot in the last path part counts as one, so
// "ui.hd/logo" still becomes "ui.hd/logo.png". An ending "._2" is cut and nothing is put in its
// place, while a plain "_2" stays. A "{loc}" folder vanishes together with its slash.
TEST(ImageNames, NameRules)
{
    // The expected names are relative and carry no data directory in front.
    ofDisableDataPath();
    const std::pair<const char*, const char*> cases[] = {
        {"interface/logo", "interface/logo.png"},
        {"interface/logo.jpg", "interface/logo.jpg"},
        {"icons/star._2", "icons/star"},
        {"ui.hd/logo", "ui.hd/logo.png"},
        {"logo", "logo.png"},
        {"/abs/path/pic_2", "/abs/path/pic_2.png"},
        {"shop/{loc}/banner", "shop/banner.png"},
    };
    for (const auto& [name, resolved] : cases)
        EXPECT_EQ(ofImage::resolveName(name), resolved) << name;
}

// How a picture of opaque colours looks once loaded.
enum class Seen { AsIs, Grey, White };

// One way of storing the same picture and what loading it must give. The expected values describe
// the picture in memory, not the file: RGB565 takes 16 bits per pixel in the file but is expected
// as 24-bit GL_RGB.
struct FormatCase {
    const char* what;
    const char* file;     // written under this name
    const char* loadName; // asked for by this name
    std::function<void(const fs::path&, const Picture&)> write;
    int bpp;
    int glDataType;
    // Largest allowed error per channel. It is 0 except for JPEG, which is lossy.
    int tolerance;
    Seen seen;
};

// Encodes a picture as a PVR file, row by row from the top. 16-bit formats are packed into one
// value and stored low byte first: opaque red in RGB565 is 31 << 11 = 0xf800, written as 00 f8.
// Dropping low bits loses information, so an exact comparison after loading needs colours that
// survive the round trip.
std::string pvrOf(std::uint32_t format, int bpp, const Picture& p)
{
    std::string data;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.at(x, y);
            // Colours are packed with red in the top byte and alpha in the lowest.
            const unsigned r = c >> 24, g = (c >> 16) & 0xff, b = (c >> 8) & 0xff, a = c & 0xff;
            switch (format) {
            case 0x12: // RGBA8888
                data += {char(r), char(g), char(b), char(a)};
                break;
            case 0x13: { // RGB565
                const unsigned v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
                data += {char(v & 0xff), char(v >> 8)};
                break;
            }
            case 0x10: { // RGBA4444
                const unsigned v = (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4);
                data += {char(v & 0xff), char(v >> 8)};
                break;
            }
            // The single grey value is taken from red, which is also what Seen::Grey expects back.
            case 0x16: // I8
                data += char(r);
                break;
            // Alpha keeps only its top bit, so 0x80 and above is opaque and anything lower is
            // fully transparent.
            case 0x11: { // RGBA5551
                const unsigned v = (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7);
                data += {char(v & 0xff), char(v >> 8)};
                break;
            }
            case 0x14: { // RGB555
                const unsigned v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
                data += {char(v & 0xff), char(v >> 8)};
                break;
            }
            case 0x15: // RGB888
                data += {char(r), char(g), char(b)};
                break;
            case 0x17: // AI88
                data += {char(r), char(a)};
                break;
            case 0x1A: // BGRA8888
                data += {char(b), char(g), char(r), char(a)};
                break;
            case 0x1B: // A8
                data += char(a);
                break;
            }
        }
    }
    return rendertest::pvrBytes(format, p.width, p.height, bpp, data);
}

TEST_F(Image, EachFormatLoadsAndDraws)
{
    // Several files are loaded by a bare name to go through the ".png" rule too. The JPEG named
    // f.png shows that the content, not the extension, picks the decoder. In the first case index
    // 63 * 4 + 3 is the alpha of the top right pixel (63, 0), which is not among the spots
    // compared below.
    const FormatCase cases[] = {
        {"png rgba", "a.png", "a",
         [](auto& f, auto& p) {
             Picture withAlpha = p; // the encoder drops an alpha channel that is opaque throughout
             withAlpha.rgba[63 * 4 + 3] = 0;
             rendertest::writePng(f, withAlpha, 32);
         },
         32, GL_RGBA, 0, Seen::AsIs},
        {"png rgb", "b.png", "b.png", [](auto& f, auto& p) { rendertest::writePng(f, p, 24); }, 24, GL_RGB, 0,
         Seen::AsIs},
        {"png grey", "c.png", "c", [](auto& f, auto& p) { rendertest::writePng(f, p, 8); }, 8, GL_LUMINANCE, 0,
         Seen::Grey},
        {"png palette", "d.png", "d", [](auto& f, auto& p) { rendertest::writePalettePng(f, p); }, 32, GL_RGBA, 0,
         Seen::AsIs},
        {"jpeg", "e.jpg", "e.jpg", [](auto& f, auto& p) { rendertest::writeJpeg(f, p); }, 24, GL_RGB, 12, Seen::AsIs},
        {"jpeg named png", "f.png", "f", [](auto& f, auto& p) { rendertest::writeJpeg(f, p); }, 24, GL_RGB, 12,
         Seen::AsIs},
        {"jpeg 2000 file", "g.jp2", "g.jp2", [](auto& f, auto& p) { rendertest::writeJp2(f, p, false); }, 24, GL_RGB, 0,
         Seen::AsIs},
        {"jpeg 2000 codestream", "h.j2k", "h.j2k", [](auto& f, auto& p) { rendertest::writeJp2(f, p, true); }, 24,
         GL_RGB, 0, Seen::AsIs},
        {"webp", "i.webp", "i.webp", [](auto& f, auto& p) { rendertest::writeWebp(f, p); }, 32, GL_RGBA, 0, Seen::AsIs},
        {"pvr rgba8888", "j.pvr", "j.pvr", [](auto& f, auto& p) { testsupport::writeFileBytes(f, pvrOf(0x12, 32, p)); },
         32, GL_RGBA, 0, Seen::AsIs},
        {"pvr rgb565", "k.pvr", "k.pvr", [](auto& f, auto& p) { testsupport::writeFileBytes(f, pvrOf(0x13, 16, p)); },
         24, GL_RGB, 0, Seen::AsIs},
        {"pvr rgba4444", "l.pvr", "l.pvr", [](auto& f, auto& p) { testsupport::writeFileBytes(f, pvrOf(0x10, 16, p)); },
         32, GL_RGBA, 0, Seen::AsIs},
        {"pvr i8", "m.pvr", "m.pvr", [](auto& f, auto& p) { testsupport::writeFileBytes(f, pvrOf(0x16, 8, p)); }, 8,
         GL_LUMINANCE, 0, Seen::Grey},
    };
    const Picture pic = rendertest::quadrants(64, 64);
    for (const auto& c : cases) {
        // Starts from an empty frame, so a case that draws nothing cannot pass on the pixels of
        // the case before it.
        rendertest::freshFrame();
        c.write(m_dir.path() / c.file, pic);
        ofImage image;
        ASSERT_EQ(image.loadImage(path(c.loadName), false), OF_LOAD_OK) << c.what;
        EXPECT_EQ(image.getBpp(), c.bpp) << c.what;
        EXPECT_EQ(image.pixelRecord().glDataType, c.glDataType) << c.what;
        EXPECT_EQ(image.getWidth(), 64.0f) << c.what;
        EXPECT_NE(image.getPixels(), nullptr) << c.what;
        image.draw(0, 0);
        // Rendering has to be complete before the window's pixels are read.
        glFinish();
        host::Pixels px = m_window->readPixels();
        // One spot near each corner, then one on either side of the middle at 32, so a shifted or
        // wrongly scaled picture is noticed as well.
        const int spots[][2] = {{3, 3}, {60, 3}, {3, 60}, {60, 60}, {28, 28}, {35, 35}};
        for (const auto& s : spots) {
            std::uint32_t want = pic.at(s[0], s[1]);
            // GL_LUMINANCE spreads one value over red, green and blue with full alpha, so
            // 0xff8000ff is expected to come out as 0xffffffff.
            if (c.seen == Seen::Grey) {
                const std::uint32_t r = want >> 24;
                want = r << 24 | r << 16 | r << 8 | 0xff;
            } else if (c.seen == Seen::White) {
                want = 0xffffffffu;
            }
            EXPECT_TRUE(near(px.at(s[0], s[1]), want, c.tolerance))
                << c.what << " at " << s[0] << "," << s[1] << ": " << std::hex << px.at(s[0], s[1]) << " want " << want;
        }
        // The first column right of a 64 pixel wide picture must still be background black.
        EXPECT_EQ(px.at(64, 3), 0x000000ffu) << c.what;
    }
}

TEST_F(Image, PvrtcIsRefusedWhereGlHasNoPvrtc)
{
    // The test only means something on a GL without this extension, so it stops here if the
    // extension is present.
    ASSERT_FALSE(ofGLHasExtension("GL_IMG_texture_compression_pvrtc"));
    // An 8x8 level at 4 bits per pixel takes 32 bytes, so the file is complete and its size gives
    // no reason to refuse it.
    testsupport::writeFileBytes(path("t.pvr"), rendertest::pvrBytes(0x19, 8, 8, 4, std::string(32, '\x55')));
    ofImage image;
    testing::internal::CaptureStdout();
    const int status = image.loadImage(path("t.pvr"), false);
    const std::string log = testing::internal::GetCapturedStdout();
    // loadPixels() alone accepts such a file, as PvrtcPixelHalfKeepsTheWholeLevel shows; it is the
    // full load that must refuse it.
    EXPECT_EQ(status, OF_LOAD_FILE_NOT_READ);
    EXPECT_NE(log.find("PVRTC"), std::string::npos) << log;
    EXPECT_FALSE(image.pixelsLoaded());
    EXPECT_EQ(image.getPixels(), nullptr);
    // The refusal has to come before any compressed data is handed to GL.
    EXPECT_TRUE(glcalls::compressedUploads().empty());
}

struct PlainPvrCase {
    const char* what;
    std::uint32_t format;
    int bpp;            // in the file
    std::string texels; // two texels, as stored
    int loadedBpp;
    int glDataType;
    // Its length is also the expected byte count: 8 for two RGBA pixels, 6 for two RGB ones.
    std::vector<int> loaded; // the two pixels as loaded, top-down R G B (A)
};

// Every plain PVR format, texel by texel: bit fields, channel order and alpha.
TEST_F(Image, PlainPvrFormatsDecodeEachTexel)
{
    // In rgba5551, bytes 01 f8 form 0xf801: red 31, alpha bit set, giving 255 0 0 255. In rgb555,
    // f0 03 form 0x03f0: green 31 and blue 16, and 16 widened from 5 to 8 bits is 132. ai88 copies
    // its grey into three channels, and a8 becomes white with the stored alpha. Texels containing
    // zero bytes need the explicit length 4, or the string would end at the first zero.
    const PlainPvrCase cases[] = {
        {"rgba5551", 0x11, 16, std::string("\x01\xf8\x3e\x00", 4), 32, GL_RGBA, {255, 0, 0, 255, 0, 0, 255, 0}},
        {"rgb555", 0x14, 16, std::string("\x00\x7c\xf0\x03", 4), 24, GL_RGB, {255, 0, 0, 0, 255, 132}},
        {"rgb888", 0x15, 24, "\x01\x02\x03\x04\x05\x06", 24, GL_RGB, {1, 2, 3, 4, 5, 6}},
        {"ai88", 0x17, 16, "\x40\x80\xc0\xff", 32, GL_RGBA, {0x40, 0x40, 0x40, 0x80, 0xc0, 0xc0, 0xc0, 0xff}},
        {"bgra8888", 0x1A, 32, "\x01\x02\x03\x04\x05\x06\x07\x08", 32, GL_RGBA, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"a8", 0x1B, 8, "\x10\xf0", 32, GL_RGBA, {255, 255, 255, 0x10, 255, 255, 255, 0xf0}},
    };
    for (const auto& c : cases) {
        testsupport::writeFileBytes(path("t.pvr"), rendertest::pvrBytes(c.format, 2, 1, c.bpp, c.texels));
        ofImage image;
        // Only the decoding half runs, so the stored bytes are checked without a texture or
        // drawing in between.
        ASSERT_EQ(image.loadPixels(path("t.pvr")), OF_LOAD_OK) << c.what;
        const ofPixels& pix = image.pixelRecord();
        EXPECT_EQ(pix.bitsPerPixel, c.loadedBpp) << c.what;
        EXPECT_EQ(pix.glDataType, c.glDataType) << c.what;
        // Fatal on a mismatch, because the loop below indexes the pixels by the expected size.
        ASSERT_EQ(pix.byteCount, c.loaded.size()) << c.what;
        for (std::size_t i = 0; i < c.loaded.size(); ++i)
            EXPECT_EQ(pix.pixels[i], c.loaded[i]) << c.what << " byte " << i;
    }
}

// PVRTC stores 8-byte blocks covering 4x4 pixels at 4 bpp or 8x4 at 2 bpp, with at least two
// blocks each way. A 16x4 picture at 2 bpp is 2x1 blocks, raised to 2x2, hence 32 bytes where
// width x height x bpp / 8 gives 16.
struct PvrtcCase {
    const char* what;
    std::uint32_t format;
    int width, height, bpp;
    std::size_t levelBytes; // not width x height x bpp / 8: blocks, at least 2 x 2
};

TEST_F(Image, PvrtcPixelHalfKeepsTheWholeLevel)
{
    const PvrtcCase cases[] = {
        {"4 bpp 8x8", 0x19, 8, 8, 4, 32},
        {"2 bpp 16x4, 16 bytes by w x h x bpp / 8", 0x18, 16, 4, 2, 32},
        {"4 bpp 4x4, 8 bytes by w x h x bpp / 8", 0x19, 4, 4, 4, 32},
        {"2 bpp 32x16", 0x18, 32, 16, 2, 128},
    };
    for (const auto& c : cases) {
        std::string blocks;
        // Each byte holds its own index, so a shifted or shortened copy shows up in the
        // comparison.
        for (std::size_t i = 0; i < c.levelBytes; ++i)
            blocks += static_cast<char>(i);
        // The 8 extra bytes must not end up in the level: for the 32-byte cases, byteCount has to
        // be 32 and not 40.
        testsupport::writeFileBytes(path("t.pvr"),
                                    rendertest::pvrBytes(c.format, c.width, c.height, c.bpp, blocks + "trailing"));
        ofImage image;
        ASSERT_EQ(image.loadPixels(path("t.pvr")), OF_LOAD_OK) << c.what;
        const ofPixels& pix = image.pixelRecord();
        EXPECT_TRUE(pix.compressed) << c.what;
        EXPECT_EQ(pix.width, c.width) << c.what;
        EXPECT_EQ(pix.height, c.height) << c.what;
        EXPECT_EQ(pix.bitsPerPixel, c.bpp) << c.what;
        ASSERT_EQ(pix.byteCount, c.levelBytes) << c.what;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pix.pixels.get()), c.levelBytes), blocks) << c.what;
    }
}

struct BadFile {
    const char* what;
    std::string bytes;
};

// Each broken input is tried through both entrances, file and memory. Either way the load must
// report failure and log the name it was given.
TEST_F(Image, BadFilesAreNotRead)
{
    std::string png;
    {
        rendertest::writePng(m_dir.path() / "ok.png", rendertest::solid(32, 32, 0x123456ffu));
        png = testsupport::readFileBytes(m_dir.path() / "ok.png");
    }
    // The header promises 64x64 pixels at 32 bits, but no texel follows.
    std::string pvrHeaderOnly = rendertest::pvrBytes(0x12, 64, 64, 32, "");
    // The 51-byte case has the "PVR!" mark at its proper offset 44 yet is one byte short of the
    // 52-byte header, so finding the mark must not be enough. The WebP case contains zero bytes
    // and therefore passes its length, 16.
    const BadFile cases[] = {
        {"empty", ""},
        {"garbage", "this is not a picture at all"},
        {"truncated png", png.substr(0, png.size() / 2)},
        {"png header only", png.substr(0, 40)},
        {"pvr without data", pvrHeaderOnly},
        {"pvr 51 bytes", std::string(44, '\0') + "PVR!" + std::string(3, '\0')},
        {"webp header only", std::string("RIFF\x10\0\0\0WEBPVP8L", 16)},
    };
    for (const auto& c : cases) {
        // Written as bad.png whatever the bytes are, since the loader goes by content.
        testsupport::writeFileBytes(path("bad.png"), c.bytes);
        ofImage image;
        testing::internal::CaptureStdout();
        EXPECT_EQ(image.loadImage(path("bad.png"), false), OF_LOAD_FILE_NOT_READ) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        // A half-decoded picture must not count as loaded, or a later load could take it for
        // finished.
        EXPECT_FALSE(image.pixelsLoaded()) << c.what;
        EXPECT_NE(log.find(path("bad.png")), std::string::npos) << c.what << ": the file is named: " << log;
        ofImage fromBuffer;
        testing::internal::CaptureStdout();
        EXPECT_EQ(fromBuffer.loadImageFromBuffer("buffered.png", c.bytes, false), OF_LOAD_FILE_NOT_READ) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStdout().find("buffered.png"), std::string::npos) << c.what;
    }
    ofImage missing;
    EXPECT_EQ(missing.loadImage(path("missing"), false), OF_LOAD_FILE_NOT_READ);
}

TEST_F(Image, OversizedPictureIsRefusedBeforeDecoding)
{
    // A single row keeps the picture small in memory, so it is the side of 9000 that gets it
    // refused, not the total size.
    rendertest::writePng(m_dir.path() / "wide.png", rendertest::solid(9000, 1, 0xffffffffu));
    const std::string bytes = testsupport::readFileBytes(m_dir.path() / "wide.png");
    ofImage image;
    testing::internal::CaptureStdout();
    EXPECT_EQ(image.loadImage(path("wide"), false), OF_LOAD_FILE_NOT_READ);
    EXPECT_EQ(image.loadImageFromBuffer("wide", bytes, false), OF_LOAD_FILE_NOT_READ);
    const std::string log = testing::internal::GetCapturedStdout();
    // The size in the log comes from the picture's own header, as neither call passes it in.
    EXPECT_NE(log.find("9000x1"), std::string::npos) << log;
    EXPECT_FALSE(image.pixelsLoaded());
}

TEST_F(Image, ShrinkRoundsUp)
{
    rendertest::writePng(m_dir.path() / "big.png", rendertest::solid(100, 75, 0xff8000ffu));
    ofImage image;
    // The last argument divides both sides: 100 / 2 = 50, and 75 / 2 = 37.5 becomes 38.
    ASSERT_EQ(image.loadImage(path("big"), false, 2.0f), OF_LOAD_OK);
    EXPECT_EQ(image.getWidth(), 50.0f);
    EXPECT_EQ(image.getHeight(), 38.0f);
    const unsigned char* p = image.getPixels();
    ASSERT_NE(p, nullptr);
    // Resampling may round, hence the margin of 2. The fourth byte is 0xff whether it is alpha or,
    // in a 24-bit picture, the red of the next pixel.
    EXPECT_NEAR(p[0], 0xff, 2);
    EXPECT_NEAR(p[1], 0x80, 2);
    EXPECT_NEAR(p[3], 0xff, 2);
}

TEST_F(Image, FreePixelsKeepsTheLoadedMarkAndReloadReadsTheFileAgain)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0xff0000ffu));
    ofImage image;
    // With true as second argument the pixels are released once the texture exists. pixelsLoaded()
    // therefore says that the picture was decoded, not that getPixels() has something to return.
    ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_OK);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_TRUE(image.pixelsLoaded());

    // Same name, other colour: green on screen proves that the reload went back to the file.
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0x00ff00ffu));
    image.reloadTexture();
    image.draw(0, 0);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(4, 4), 0x00ff00ffu);
}

TEST_F(Image, LostTextureDrawsNothingAndReloads)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0x0000ffffu));
    ofImage image;
    ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_OK);
    unsigned name = image.getTextureReference().getTextureData().textureID;
    // Deletes the texture without telling the image, which still holds the old name.
    glDeleteTextures(1, &name);
    // Empties the call log so that only draws made from here on are counted.
    glcalls::reset();
    image.draw(0, 0);
    EXPECT_TRUE(glcalls::draws().empty()) << "nothing drawn in the frame that notices";
    EXPECT_TRUE(image.getTextureReference().isValid()) << "reloaded";
    image.draw(0, 0);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(4, 4), 0x0000ffffu);
}

// Four attempts are allowed in all. After three failures the fourth draw finds the file again and
// succeeds; after four, the file's return no longer helps.
struct ReloadCase {
    const char* what;
    int failedReloads; // draws while the file cannot be read
    bool drawnAfter;
};

// A reload that fails (file unreadable, GL out of memory) is tried again by the next draws,
// as many times as the image manager tries to make a texture.
TEST_F(Image, LostTextureIsReloadedByLaterDraws)
{
    const ReloadCase cases[] = {
        {"one failed reload", 1, true},
        {"three failed reloads", 3, true},
        {"every allowed reload failed", 4, false},
    };
    for (const auto& c : cases) {
        rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0x0000ffffu));
        ofImage image;
        ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_OK) << c.what;
        unsigned name = image.getTextureReference().getTextureData().textureID;
        glDeleteTextures(1, &name);
        // Moved away rather than deleted, so that the same file can come back after the failures.
        fs::rename(m_dir.path() / "p.png", m_dir.path() / "away.png");
        for (int i = 0; i < c.failedReloads; ++i) {
            image.draw(0, 0);
            EXPECT_FALSE(image.getTextureReference().isValid()) << c.what;
        }
        fs::rename(m_dir.path() / "away.png", m_dir.path() / "p.png");
        // This draw at most reloads the texture and paints nothing itself, which is why a second
        // draw follows in a fresh frame.
        image.draw(0, 0);
        EXPECT_EQ(image.getTextureReference().isValid(), c.drawnAfter) << c.what;
        rendertest::freshFrame();
        image.draw(0, 0);
        glFinish();
        EXPECT_EQ(m_window->readPixels().at(4, 4), c.drawnAfter ? 0x0000ffffu : 0x000000ffu) << c.what;
    }
}

// Regression: out of GL memory with freePixels dropped the pixels yet kept them marked as
// loaded, so the next load made no texture and answered success: drawn black for good.
TEST_F(Image, OutOfMemoryWithFreedPixelsDecodesAgainNextTime)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0x00ff00ffu));
    ofImage image;
    // Only one failure is injected, so the second load below meets a working GL.
    glcalls::injectOutOfMemory(1);
    EXPECT_EQ(image.loadImage(path("p"), true), OF_LOAD_OUT_OF_MEMORY);
    EXPECT_FALSE(image.pixelsLoaded());
    EXPECT_EQ(image.getPixels(), nullptr);

    // No pixels are left from the first attempt, so this success needs the file to be read again.
    ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_OK);
    EXPECT_TRUE(image.getTextureReference().isValid());
    image.draw(0, 0);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(4, 4), 0x00ff00ffu);
}

// The retry in draw() is for a texture that was lost. An image whose first load failed has nothing
// to restore, so drawing it must not even ask GL for a texture name.
TEST_F(Image, NeverLoadedImageDrawsNothingAndDoesNotRetry)
{
    ofImage image;
    EXPECT_EQ(image.loadImage(path("missing"), false), OF_LOAD_FILE_NOT_READ);
    image.draw(0, 0);
    image.draw(0, 0);
    EXPECT_TRUE(glcalls::draws().empty());
    EXPECT_EQ(glcalls::genTexturesCalls(), 0);
}

TEST_F(Image, TextureHalfFinishesLater)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(8, 8, 0xffff00ffu));
    ofImage image;
    glcalls::injectNoTextureName(1);
    // Unlike running out of memory, failing to get a texture name keeps the decoded pixels, even
    // though the caller asked for them to be freed.
    ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_NO_TEXTURE_NAME);
    EXPECT_TRUE(image.pixelsLoaded());
    EXPECT_NE(image.getPixels(), nullptr) << "pixels kept for the second half";

    fs::remove(m_dir.path() / "p.png"); // the second half must not read the file
    ASSERT_EQ(image.loadImage(path("p"), true), OF_LOAD_OK);
    // The request to free the pixels takes effect now that the texture exists.
    EXPECT_EQ(image.getPixels(), nullptr);
    image.draw(0, 0);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(4, 4), 0xffff00ffu);
}

TEST_F(Image, LoadFromBuffer)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(4, 4, 0xff00ffffu));
    const std::string png = testsupport::readFileBytes(m_dir.path() / "p.png");
    ofImage image;
    ASSERT_EQ(image.loadImageFromBuffer("memory", png, false), OF_LOAD_OK);
    // The name is kept just as given; no ".png" is added for a buffer.
    EXPECT_EQ(image.getFileName(), "memory");
    EXPECT_EQ(image.getWidth(), 4.0f);

    ofImage garbage;
    EXPECT_EQ(garbage.loadImageFromBuffer("junk", "not an image", false), OF_LOAD_FILE_NOT_READ);
    ofImage pvr;
    // The PVR is complete, one 32-bit pixel with its 4 bytes, so the refusal is not down to
    // missing data.
    EXPECT_EQ(pvr.loadImageFromBuffer("pvr", rendertest::pvrBytes(0x12, 1, 1, 32, "abcd"), false),
              OF_LOAD_FILE_NOT_READ)
        << "PVR is not read from memory";
}

TEST_F(Image, ClearResetsEverything)
{
    rendertest::writePng(m_dir.path() / "p.png", rendertest::solid(4, 4, 0xff00ffffu));
    ofImage image;
    ASSERT_EQ(image.loadImage(path("p"), false), OF_LOAD_OK);
    // Remembered before clear(), to ask GL afterwards whether the texture was really deleted.
    const unsigned name = image.getTextureReference().getTextureData().textureID;
    image.clear();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(image.getWidth(), 0.0f);
    EXPECT_EQ(image.getPixels(), nullptr);
    EXPECT_FALSE(image.pixelsLoaded());
    EXPECT_EQ(image.getFileName(), path("p")) << "the name stays";
}

TEST_F(Image, ReusedImageLoadsANewPicture)
{
    rendertest::writePng(m_dir.path() / "a.png", rendertest::solid(4, 4, 0xff0000ffu));
    // Differs from the first picture in width, height and depth, so a value left over from it
    // would show.
    rendertest::writePng(m_dir.path() / "b.png", rendertest::solid(6, 2, 0x00ff00ffu), 24);
    ofImage image;
    ASSERT_EQ(image.loadImage(path("a"), false), OF_LOAD_OK);
    // An image that still holds pixels can finish a load without opening the file, as
    // TextureHalfFinishesLater shows, so it is cleared before taking another picture.
    image.clear();
    ASSERT_EQ(image.loadImage(path("b"), false), OF_LOAD_OK);
    EXPECT_EQ(image.getWidth(), 6.0f);
    EXPECT_EQ(image.getBpp(), 24);
}

} // namespace
