/*
 * Checks the UTF-8 decoder and the table that turns code points into indices. decodeUTF8() takes a
 * begin and an end pointer and gives a code point with the number of bytes used; malformed input
 * gives the replacement character and a length of 1. uniMapper decodes a text and hands out
 * indices from 1 in order of first appearance, with 0 for a character it lacks. Its objects are
 * share-counted and are given back with release(), not deleted.
 */
#include "render/font/Utf8.h"
#include "render/font/uniMapper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::uint32_t code;
    int length;
};

// Regression: the decoder once read up to 6 bytes without checking continuation bytes or
// the end of the text.
TEST(Utf8Decode, BoundedAndChecked)
{
    // "\xC3\xA9" joins the low bits of both bytes: 3 * 64 + 0x29 = 0xE9. Bad input uses up a
    // single byte, so in "\xC3\x41" the 'A' is still there for the next call. "\xC0\xAF" would
    // work out as 0x2F, a slash, and is refused because one byte suffices for that.
    const DecodeCase cases[] = {
        {"ascii", "A", 'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"lone continuation", "\x80", kReplacementCharacter, 1},
        {"bad continuation", "\xC3\x41", kReplacementCharacter, 1},
        {"truncated at the end", "\xE2\x82", kReplacementCharacter, 1},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", kReplacementCharacter, 1},
        {"six-byte lead", "\xFC\x84\x80\x80\x80\x80", kReplacementCharacter, 1},
        {"FE", "\xFE", kReplacementCharacter, 1},
        {"overlong slash", "\xC0\xAF", kReplacementCharacter, 1},
        {"overlong three", "\xE0\x80\xAF", kReplacementCharacter, 1},
        {"surrogate", "\xED\xA0\x80", kReplacementCharacter, 1},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kReplacementCharacter, 1},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Utf8Char got = decodeUTF8(c.bytes.data(), c.bytes.data() + c.bytes.size());
        EXPECT_EQ(got.code, c.code);
        EXPECT_EQ(got.length, c.length);
    }
}

TEST(Utf8Decode, NeverReadsPastTheEnd)
{
    // The lead announces four bytes, but the text given ends after the first.
    const char bytes[] = {'\xF0', '\x9F', '\x98', '\x80'};
    // The remaining three bytes really are in memory, so a decoder that ignored the end would
    // return 0x1F600 here instead of failing by chance.
    const Utf8Char got = decodeUTF8(bytes, bytes + 1);
    EXPECT_EQ(got.code, kReplacementCharacter);
    EXPECT_EQ(got.length, 1);
    // An empty range gives length 0, so a loop that advances by length has to test for the end
    // itself.
    EXPECT_EQ(decodeUTF8(bytes, bytes).length, 0);
}

TEST(UniMapper, EmptyTextGivesTheDefaultSet)
{
    uniMapper* m = new uniMapper("");
    // count() includes the reserved index 0, so the highest index is count() - 1, here 90 for 'Z'.
    EXPECT_EQ(m->count(), 91u);
    EXPECT_EQ(m->getIndex(' '), 1u);
    EXPECT_EQ(m->getIndex('0'), 2u);
    EXPECT_EQ(m->getIndex('~'), 12u);
    EXPECT_EQ(m->getIndex('`'), 38u);
    EXPECT_EQ(m->getIndex('a'), 39u);
    EXPECT_EQ(m->getIndex('Z'), 90u);
    m->release();
}

TEST(UniMapper, TextOrderThenSpace)
{
    uniMapper* m = new uniMapper("ab");
    EXPECT_EQ(m->getIndex('a'), 1u);
    EXPECT_EQ(m->getIndex('b'), 2u);
    // The space is added after the text when the text has none, so it follows 'b'.
    EXPECT_EQ(m->getIndex(' '), 3u);
    EXPECT_EQ(m->count(), 4u);
    EXPECT_EQ(m->getIndex('A'), 0u);
    m->release();
}

TEST(UniMapper, PagesByHighByteAndSixteenBitLookup)
{
    uniMapper* m = new uniMapper("\xC3\xA4\xC3\xB6\xE2\x82\xAC"); // ä ö €
    EXPECT_EQ(m->getIndex(0xE4), 1u);
    EXPECT_EQ(m->getIndex(0xF6), 2u);
    EXPECT_EQ(m->getIndex(0x20AC), 3u);
    EXPECT_EQ(m->getIndex(0x20AD), 0u); // same page, no entry
    EXPECT_EQ(m->getIndex(0x4E00), 0u); // no page: the shared zero page answers
    m->add(0xF600);
    // Only the low 16 bits take part in the lookup: 0x1F600 & 0xFFFF = 0xF600, so both share one
    // entry.
    EXPECT_EQ(m->getIndex(0x1F600), m->getIndex(0xF600));
    m->add(0x20AC); // an entry keeps its index
    EXPECT_EQ(m->getIndex(0x20AC), 3u);
    // The list is in ascending code order and not in index order: the space comes first although
    // it was added after the text.
    const std::vector<std::uint32_t> codes = m->codePoints();
    const std::vector<std::uint32_t> expected{' ', 0xE4, 0xF6, 0x20AC, 0xF600};
    EXPECT_EQ(codes, expected);
    m->release();
}

TEST(UniMapper, InvalidBytesAddOneReplacementCharacter)
{
    // 0xFF can start no character and 0xC3 lacks its second byte. Both decode to the replacement
    // character, and the second finds the entry already made.
    uniMapper* m = new uniMapper("a\xFF\xC3");
    EXPECT_EQ(m->getIndex('a'), 1u);
    EXPECT_EQ(m->getIndex(kReplacementCharacter), 2u);
    EXPECT_EQ(m->count(), 4u); // a, U+FFFD, space
    m->release();
}

TEST(UniMapper, SharedTableLivesUntilTheLastRelease)
{
    uniMapper* m = new uniMapper("x");
    // The creator holds one share and setCurrent() takes another. After release() the current one
    // still keeps the table alive; setCurrent(nullptr) gives up the last, so m must not be used
    // beyond that point.
    uniMapper::setCurrent(m);
    EXPECT_EQ(m->shareCount(), 2);
    m->release();
    EXPECT_EQ(uniMapper::current(), m);
    EXPECT_EQ(m->shareCount(), 1);
    uniMapper::setCurrent(nullptr);
    EXPECT_EQ(uniMapper::current(), nullptr);
}

} // namespace
