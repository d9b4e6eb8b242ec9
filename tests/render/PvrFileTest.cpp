/*
 * Checks how legacy PVR files are read: the header fields, the recognition by tag, the size of a
 * compressed level, and the checks that accept a file or refuse it with an error text. Whole files
 * are built in memory, and the refusals come from changing a single header field or cutting the
 * end off a good file. The last test covers another step, the description of a compressed picture
 * that travels as text tags on a FreeImage bitmap, and needs that library initialised first.
 */
#include "render/image/PvrFile.h"
#include "RenderTestSupport.h"
#include "render/image/ImageLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// Copies the header's bytes out of the file text, so the text must hold at least that many; even
// the shortened files in HeaderChecks keep all 52.
pvr::Header headerOf(const std::string& bytes)
{
    std::array<std::uint8_t, pvr::kHeaderSize> raw{};
    std::memcpy(raw.data(), bytes.data(), raw.size());
    return pvr::readHeader(raw);
}

TEST(PvrFile, ReadsTheLegacyHeader)
{
    // The data length matches the picture: 256 × 128 × 4 / 8 = 16384 bytes.
    const std::string bytes = rendertest::pvrBytes(0x19, 256, 128, 4, std::string(16384, 'x'), 0x10000);
    const pvr::Header h = headerOf(bytes);
    EXPECT_EQ(h.headerLength, 52u);
    EXPECT_EQ(h.width, 256u);
    EXPECT_EQ(h.height, 128u);
    EXPECT_EQ(h.pixelFormat(), 0x19u);
    // Format and flag bits share one word, so pixelFormat() must give 0x19 without the extra bit,
    // and the bit must survive in flags.
    EXPECT_EQ(h.flags & 0x10000u, 0x10000u);
    EXPECT_EQ(h.dataLength, 16384u);
    EXPECT_EQ(h.bitsPerPixel, 4u);
    EXPECT_EQ(h.surfaceCount, 1u);
}

TEST(PvrFile, RecognitionNeedsFiftyTwoBytesAndTheTag)
{
    // Everything but the tag at offset 44 is zero: recognition looks at length and tag and leaves
    // the other fields to checkHeader.
    std::vector<std::uint8_t> bytes(52, 0);
    std::memcpy(bytes.data() + 44, "PVR!", 4);
    EXPECT_TRUE(pvr::looksLikePvr(bytes));
    EXPECT_FALSE(pvr::looksLikePvr(std::span(bytes).first(51)));
    bytes[44] = 'X';
    EXPECT_FALSE(pvr::looksLikePvr(bytes));
}

struct SizeCase {
    std::uint32_t format;
    int w, h;
    std::size_t bytes;
};

TEST(PvrFile, PvrtcLevelSizes)
{
    // Small levels are rounded up to the PVRTC minimum of two by two blocks of 8 bytes. At 2 bits,
    // 16 × 4 would come to 16 bytes and at 4 bits 4 × 4 to 8, but both take 32.
    const SizeCase cases[] = {
        {0x19, 256, 256, 32768}, {0x18, 16, 4, 32}, {0x19, 4, 4, 32}, {0x18, 256, 256, 16384}, {0x19, 8, 8, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvr::pvrtcLevelSize(c.format, c.w, c.h), c.bytes) << c.format << " " << c.w << "x" << c.h;
}

struct HeaderCase {
    const char* what;
    std::string bytes;
    bool accepted;
    std::size_t dataSize;
};

TEST(PvrFile, HeaderChecks)
{
    // Overwrites one 32-bit field, lowest byte first, in a copy of the file, so the good originals
    // stay usable for the other rows.
    auto withField = [](std::string bytes, int offset, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
        return bytes;
    };
    const std::string good4 = rendertest::pvrBytes(0x19, 256, 256, 4, std::string(32768, 'p'));
    // By plain arithmetic this level needs 16 × 4 × 2 / 8 = 16 bytes, but its real size is 32. Two
    // rows below use that difference, one in the length field and one in the file's actual length.
    const std::string good2 = rendertest::pvrBytes(0x18, 16, 4, 2, std::string(32, 'p'));
    const std::string rgba = rendertest::pvrBytes(0x12, 4, 2, 32, std::string(32, 'p'));
    // Offsets used here: 0 header length, 4 height, 8 width, 16 format and flags, 20 data length,
    // 24 bits per pixel, 44 tag. Height comes before width.
    const HeaderCase cases[] = {
        {"pvrtc 4 bpp", good4, true, 32768},
        {"pvrtc 2 bpp small", good2, true, 32},
        {"rgba8888", rgba, true, 32},
        {"bad tag", withField(good4, 44, 0x21525651), false, 0},
        {"header length 44", withField(good4, 0, 44), false, 0},
        {"bpp does not match pvrtc4", withField(good4, 24, 2), false, 0},
        {"bpp does not match rgba8888", withField(rgba, 24, 16), false, 0},
        {"unknown format", withField(good4, 16, 0x7f), false, 0},
        {"zero width", withField(good4, 8, 0), false, 0},
        {"huge width", withField(good4, 8, 0x40000000), false, 0},
        {"huge height", withField(good4, 4, 5000), false, 0},
        {"data length zero", withField(good4, 20, 0), false, 0},
        {"data length short", withField(good4, 20, 100), false, 0},
        {"pvrtc 2 bpp level counted as w x h x bpp / 8", withField(good2, 20, 16), false, 0},
        {"pvrtc 2 bpp file holding w x h x bpp / 8", good2.substr(0, 52 + 16), false, 0},
        {"file shorter than the level", good4.substr(0, good4.size() - 1), false, 0},
        {"twiddled plain data", withField(rgba, 16, 0x212), false, 0},
    };
    for (const auto& c : cases) {
        std::string error;
        // The size passed is that of the whole file, header included, so the 4 bit picture needs
        // 52 + 32768 bytes and one less is refused.
        auto info = pvr::checkHeader(headerOf(c.bytes), c.bytes.size(), error);
        EXPECT_EQ(info.has_value(), c.accepted) << c.what << ": " << error;
        if (info) {
            EXPECT_EQ(info->dataSize, c.dataSize) << c.what;
            EXPECT_EQ(info->dataOffset, 52u);
        } else {
            EXPECT_FALSE(error.empty()) << c.what;
        }
    }
}

} // namespace

// The size tags are numbers in text: only whole, non-negative ones describe the picture.
TEST(PvrFile, SizeTagsThatAreNotWholeNumbersDescribeNothing)
{
    struct Case {
        const char* width;
        bool described;
    };
    // Zero counts as a whole number and is accepted, while the last entry has only digits but does
    // not fit in 32 bits.
    const Case cases[] = {{"256", true}, {"0", true},    {"256px", false}, {"-4", false},
                          {"", false},   {"1e3", false}, {"nan", false},   {"99999999999", false}};
    ofInitFreeImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The bitmap only carries the tags; its own 8 × 1 size has nothing to do with the 256 ×
        // 128 they describe.
        FIBITMAP* dib = FreeImage_Allocate(8, 1, 8);
        ASSERT_NE(dib, nullptr);
        ofMarkPvrtcBitmap(dib, {256, 128, 4});
        // Replaces only the width written by the marking call. Height and bits per pixel stay
        // valid, so the width alone decides whether there is a description.
        FreeImage_SetMetadataKeyValue(FIMD_CUSTOM, dib, "pvrtc_width", c.width);
        const std::optional<PvrtcDescription> description = ofPvrtcDescription(dib);
        EXPECT_EQ(description.has_value(), c.described);
        if (description) {
            EXPECT_EQ(description->height, 128);
            EXPECT_EQ(description->bitsPerPixel, 4);
        }
        FreeImage_Unload(dib);
    }
}
