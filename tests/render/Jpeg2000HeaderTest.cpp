/*
 * Checks that the size of a JPEG 2000 picture is read from its header and that oversized pictures
 * are refused before decoding. Small helpers assemble headers byte by byte, bare or wrapped in JP2
 * boxes, without any picture data behind them. These go to readJpeg2000Size directly or, as files
 * and buffers, through ofImage, whose log output shows why a load failed. A last test writes real
 * pictures in both forms to show that ordinary ones still load.
 */
#include "render/image/Jpeg2000Header.h"
#include "RenderTestSupport.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageLibrary.h"
#include "render/image/ofImage.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// Overwrites four bytes in big-endian order, as the format stores its numbers: 640 becomes 00 00
// 02 80. The vector must already reach to at + 4, since nothing is appended.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = static_cast<std::uint8_t>(v >> 24);
    out[at + 1] = static_cast<std::uint8_t>(v >> 16);
    out[at + 2] = static_cast<std::uint8_t>(v >> 8);
    out[at + 3] = static_cast<std::uint8_t>(v);
}

// SOC and a SIZ marker of one 8-bit component.
std::vector<std::uint8_t> codestream(std::uint32_t w, std::uint32_t h, std::uint32_t tileW, std::uint32_t tileH)
{
    // The marker length 0x0029 is 41: it counts itself and all that follows, 45 bytes in total
    // less the two markers of 2 bytes each.
    std::vector<std::uint8_t> out = {0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x29, 0x00, 0x00};
    // Makes room for eight 32-bit fields. Those not written below stay 0: the image offset at 16
    // and 20 and the tile offset at 32 and 36.
    out.resize(8 + 32, 0);
    put32(out, 8, w);
    put32(out, 12, h);
    put32(out, 24, tileW);
    put32(out, 28, tileH);
    // One component, its depth stored as bits minus one (7 for 8 bits), and a subsampling step of
    // 1 in both directions.
    out.insert(out.end(), {0x00, 0x01, 0x07, 0x01, 0x01});
    return out;
}

// The stored length includes the 8 bytes of length and type, so the 45-byte codestream gets a box
// of 53.
std::vector<std::uint8_t> inBox(const char type[4], const std::vector<std::uint8_t>& content)
{
    std::vector<std::uint8_t> out(8, 0);
    put32(out, 0, static_cast<std::uint32_t>(content.size() + 8));
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(type[i]);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

} // namespace

TEST(Jpeg2000Header, ReadsTheDeclaredSize)
{
    const auto signature = inBox("jP  ", {0x0D, 0x0A, 0x87, 0x0A});
    auto jp2 = signature;
    // An empty header box stands between signature and codestream, so the reader has to step over
    // boxes by their length to find the size.
    const auto header = inBox("jp2h", {});
    jp2.insert(jp2.end(), header.begin(), header.end());
    const auto stream = inBox("jp2c", codestream(640, 480, 256, 256));
    jp2.insert(jp2.end(), stream.begin(), stream.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool readable;
        std::uint32_t width, height;
        std::uint64_t tiles;
    };
    // Tiles are rounded up per axis: 640 / 256 gives 3 and 480 / 256 gives 2, so 6; 65568 / 8192
    // is just over 8 and gives 9. The texts with zero bytes pass an explicit length, as the string
    // would otherwise end at the first zero. The overlong box claims 0x1000 = 4096 bytes where 8
    // exist.
    const Case cases[] = {
        {"codestream", codestream(640, 480, 256, 256), true, 640, 480, 6},
        {"jp2 boxes", jp2, true, 640, 480, 6},
        {"one tile", codestream(100, 50, 100, 50), true, 100, 50, 1},
        {"huge", codestream(65568, 8192, 8192, 8192), true, 65568, 8192, 9},
        {"zero tile size", codestream(100, 50, 0, 50), false, 0, 0, 0},
        {"empty image", codestream(0, 50, 10, 10), false, 0, 0, 0},
        {"cut short", bytesOf(std::string("\xFF\x4F\xFF\x51\x00\x29", 6)), false, 0, 0, 0},
        {"box longer than the file", bytesOf(std::string("\x00\x00\x10\x00jp2c", 8)), false, 0, 0, 0},
        {"no codestream box", signature, false, 0, 0, 0},
        {"not jpeg 2000", bytesOf("\x89PNG\r\n\x1a\n...."), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto size = readJpeg2000Size(c.bytes.data(), c.bytes.size());
        ASSERT_EQ(size.has_value(), c.readable) << c.name;
        if (!size)
            continue;
        EXPECT_EQ(size->width, c.width) << c.name;
        EXPECT_EQ(size->height, c.height) << c.name;
        EXPECT_EQ(size->components, 1u) << c.name;
        EXPECT_EQ(size->tiles, c.tiles) << c.name;
    }
}

// Found by the image fuzzer: a 579-byte codestream declaring 65568x8192 made the decoder
// ask for 2 GB. It is refused from its header, from a file and from memory.
TEST(Jpeg2000Header, HugeDeclaredPictureIsRefusedBeforeDecoding)
{
    const auto path = testsupport::dataDir() / "render" / "huge_declared.j2k";
    // The refusal names the declared size: the decoder was never asked.
    testing::internal::CaptureStdout();
    ofImage fromFile;
    // Without a texture the image needs no GL context, so these tests run without a window.
    fromFile.setUseTexture(false);
    EXPECT_NE(fromFile.loadImage(path.string(), false), OF_LOAD_OK);
    EXPECT_FALSE(fromFile.pixelsLoaded());

    ofImage fromMemory;
    fromMemory.setUseTexture(false);
    EXPECT_NE(fromMemory.loadImageFromBuffer("huge", testsupport::readFileBytes(path), true), OF_LOAD_OK);
    EXPECT_FALSE(fromMemory.pixelsLoaded());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("huge_declared.j2k declares 65568x8192"), std::string::npos) << log;
    // The two messages cannot be confused: the file's name continues with "_declared", so "huge
    // declares" matches the buffer's message alone.
    EXPECT_NE(log.find("huge declares 65568x8192"), std::string::npos) << log;
}

// Regression: a tiny codestream declaring 8192x8192 passed the check by its sides and then
// decoded for seconds into about a gigabyte. The decoded pixel count is capped at 16 M.
TEST(Jpeg2000Header, DeclaredPixelCountIsCapped)
{
    testsupport::TempDir dir;
    // The last two pairs lie just above 4096 * 4096 = 16777216 pixels: 4097 * 4096 = 16781312 and
    // 8192 * 2049 = 16785408. One barely exceeds the cap with nearly equal sides, the other with a
    // long and a short one.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{8192, 8192}, {4097, 4096}, {8192, 2049}};
    for (const auto& [w, h] : sizes) {
        const auto path = dir.path() / "declared.j2k";
        const auto bytes = codestream(w, h, w, h);
        testsupport::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        testing::internal::CaptureStdout();
        ofImage image;
        image.setUseTexture(false);
        EXPECT_EQ(image.loadImage(path.string(), false), OF_LOAD_FILE_NOT_READ);
        // The file ends after its header, so a decoder would fail on it too. The message with the
        // declared size is what shows that the cap refused it.
        const std::string log = testing::internal::GetCapturedStdout();
        const std::string declared = std::to_string(w) + "x" + std::to_string(h);
        EXPECT_NE(log.find("declared.j2k declares " + declared), std::string::npos) << log;
    }
}

TEST(Jpeg2000Header, OrdinaryPicturesStillLoad)
{
    ofInitFreeImage();
    testsupport::TempDir dir;
    // Writes the same picture once in JP2 boxes and once as a bare codestream, so the size check
    // is passed on both routes.
    for (bool raw : {false, true}) {
        const auto path = dir.path() / (raw ? "p.j2k" : "p.jp2");
        rendertest::writeJp2(path, rendertest::quadrants(64, 48), raw);
        ofImage image;
        image.setUseTexture(false);
        ASSERT_EQ(image.loadImage(path.string(), false), OF_LOAD_OK) << path;
        EXPECT_EQ(image.pixelRecord().width, 64);
        EXPECT_EQ(image.pixelRecord().height, 48);
    }
}
