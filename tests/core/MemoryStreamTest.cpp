/*
 * Exercises a growable in-memory byte stream through its public calls. Reads and writes share one
 * position: a write stores bytes there, moves it on and extends the size when it runs past the
 * end, so reading back what was just written needs a seek first. Releasing hands the buffer to the
 * caller, who frees it with std::free, while the stream keeps its size and position but no data.
 */
#include "core/codec/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Passes the size explicitly so that zero bytes inside the data survive, and turns a null data
// pointer into an empty string, since std::string must not be built from null.
std::string contents(const MemoryStream& stream)
{
    return stream.data() ? std::string(reinterpret_cast<const char*>(stream.data()), stream.size()) : std::string();
}

} // namespace

TEST(MemoryStream, WriteThenReadBack)
{
    MemoryStream stream;
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_EQ(stream.write("0123456789", 10), 10u);
    EXPECT_EQ(stream.size(), 10u);
    EXPECT_EQ(stream.tell(), 10);

    EXPECT_EQ(stream.seek(0, MemoryStream::kSeekStart), 0);
    char buffer[20] = {};
    EXPECT_EQ(stream.read(buffer, 20), 10u);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    EXPECT_EQ(stream.read(buffer, 20), 0u);
    EXPECT_EQ(stream.read(nullptr, 5), 0u);
    EXPECT_EQ(stream.write(nullptr, 5), 0u);
    EXPECT_EQ(stream.write("x", 0), 0u);
}

TEST(MemoryStream, WritesOverwriteInPlaceOrGrowWithZeroGap)
{
    struct Case {
        long seekTo; // from the start
        const char* bytes;
        std::string expected;
        long position;
    };
    // The third row seeks to 12 in a 10-byte stream: bytes 10 and 11 become zero, "z" lands at 12
    // and the position ends at 13. Its expected text needs the explicit length 13, or it would
    // stop at the first zero byte.
    const Case cases[] = {
        {2, "ab", "01ab456789", 4},
        {8, "abcd", "01234567abcd", 12},
        {12, "z", std::string("0123456789\0\0z", 13), 13},
        {10, "!", "0123456789!", 11},
    };
    for (const Case& c : cases) {
        MemoryStream stream("0123456789", 10);
        EXPECT_EQ(stream.tell(), 0);
        ASSERT_EQ(stream.seek(c.seekTo, MemoryStream::kSeekStart), 0);
        EXPECT_EQ(stream.write(c.bytes, std::strlen(c.bytes)), std::strlen(c.bytes));
        EXPECT_EQ(contents(stream), c.expected) << c.seekTo;
        EXPECT_EQ(stream.tell(), c.position) << c.seekTo;
    }
}

TEST(MemoryStream, SeekOrigins)
{
    MemoryStream stream("0123456789", 10);
    struct Case {
        long offset;
        int origin;
        int result;
        long position;
    };
    // The rows share one stream, so their order matters: 3, then 3 + 2 = 5, then 10 - 1 = 9, then
    // 10 + 5 = 15. Each refused seek after that must leave the position at 15.
    const Case cases[] = {
        {3, MemoryStream::kSeekStart, 0, 3},
        {2, MemoryStream::kSeekCurrent, 0, 5},
        {-1, MemoryStream::kSeekEnd, 0, 9},
        {5, MemoryStream::kSeekEnd, 0, 15}, // past the end is allowed
        {1, 3, -1, 15},
        {1, -1, -1, 15},
        {-20, MemoryStream::kSeekCurrent, -1, 15}, // before the start is refused
        {-1, MemoryStream::kSeekStart, -1, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stream.seek(c.offset, c.origin), c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(stream.tell(), c.position) << c.offset << " " << c.origin;
    }
    char buffer[4];
    EXPECT_EQ(stream.read(buffer, 4), 0u);
}

TEST(MemoryStream, ReleaseHandsOverTheBuffer)
{
    MemoryStream empty;
    // Starts at a wrong value to show that release writes the size even when there is nothing to
    // hand over.
    std::size_t size = 99;
    EXPECT_EQ(empty.release(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(MemoryStream(nullptr, 4).size(), 0u);

    MemoryStream stream("abc", 3);
    unsigned char* bytes = stream.release(size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "abc");
    std::free(bytes);

    // Size and position stay, but nothing is held any more: reading must not touch freed memory.
    EXPECT_EQ(stream.size(), 3u);
    EXPECT_EQ(stream.data(), nullptr);
    char buffer[3];
    EXPECT_EQ(stream.read(buffer, 3), 0u);
    EXPECT_EQ(stream.release(size), nullptr);
    EXPECT_EQ(size, 0u);
}

// Many small writes (as the zip writer makes) cross several growth steps; every byte stays,
// and a gap written past the spare capacity is zero even where an old buffer had bytes.
TEST(MemoryStream, ManySmallWritesKeepEveryByte)
{
    MemoryStream stream;
    for (int i = 0; i < 5000; ++i) {
        // The product wraps at 256, so i = 37 gives 259 - 256 = 3.
        const auto byte = static_cast<unsigned char>(i * 7);
        ASSERT_EQ(stream.write(&byte, 1), 1u);
    }
    ASSERT_EQ(stream.size(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(stream.data()[i], static_cast<unsigned char>(i * 7)) << i;

    // The end is 5000, so the next byte goes to offset 5100 and the size becomes 5101.
    ASSERT_EQ(stream.seek(100, MemoryStream::kSeekEnd), 0);
    const unsigned char tail = 0xAB;
    ASSERT_EQ(stream.write(&tail, 1), 1u);
    ASSERT_EQ(stream.size(), 5101u);
    for (std::size_t i = 5000; i < 5100; ++i)
        ASSERT_EQ(stream.data()[i], 0) << i;
    EXPECT_EQ(stream.data()[5100], 0xAB);

    std::size_t size = 0;
    unsigned char* bytes = stream.release(size);
    EXPECT_EQ(size, 5101u);
    std::free(bytes);
    // A write after release starts a fresh buffer of just what is written.
    ASSERT_EQ(stream.seek(0, MemoryStream::kSeekStart), 0);
    // The position was 5101 before the release, so without the rewind this byte would not be the
    // first one.
    ASSERT_EQ(stream.write(&tail, 1), 1u);
    EXPECT_EQ(stream.size(), 1u);
}
