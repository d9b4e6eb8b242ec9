/*
 * Checks the helpers that convert between text and numbers, and the blending of packed colours.
 * The single-value parsers return a value and report success through an ok flag, with 0 or false
 * as the value of a refused text. The list parsers write into storage the caller owns and return
 * whether the pieces they took were all numbers, so good values are stored even when the answer is
 * false.
 */
#include "core/text/NumberUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

TEST(ParseNumbers, OkOnlyWhenTheWholeTextIsTaken)
{
    struct Case {
        const char* text;
        long asLong;
        bool longOk;
        unsigned long asUnsigned;
        bool unsignedOk;
    };
    // Blanks around a number are accepted and an empty text counts as a successful 0. A refused
    // text also gives 0, so only the flag tells the two apart.
    const Case cases[] = {
        {"42", 42, true, 42, true},
        {" 42", 42, true, 42, true},
        {"42 ", 42, true, 42, true},
        {"", 0, true, 0, true},
        // Was 2^64 - 7 as an unsigned number: "-5" mana showed as a huge balance.
        {"-7", -7, true, 0, false},
        {"12ab", 0, false, 0, false},
        {"+3", 3, true, 3, true},
        {"x", 0, false, 0, false},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected answer, so a parser that forgets to set
        // it fails the check.
        bool ok = !c.longOk;
        EXPECT_EQ(parseLong(c.text, ok), c.asLong) << c.text;
        EXPECT_EQ(ok, c.longOk) << c.text;
        ok = !c.unsignedOk;
        EXPECT_EQ(parseUnsigned(c.text, ok), c.asUnsigned) << c.text;
        EXPECT_EQ(ok, c.unsignedOk) << c.text;
    }
}

TEST(ParseNumbers, HexAndBooleans)
{
    struct Case {
        const char* text;
        unsigned long value;
        bool ok;
    };
    // Hex is stricter than decimal: one 0x or 0X prefix is allowed, but no blank, sign or second
    // prefix, and a prefix needs digits after it. The last row needs more than 64 bits.
    const Case hexCases[] = {
        {"ff00ff", 0xFF00FF, true}, {"0x1F", 0x1F, true}, {"0XaB", 0xAB, true},
        {"fg", 0, false},           {"", 0, true},        {"-1", 0, false},
        {" 1", 0, false},           {"+1", 0, false},     {"0x", 0, false},
        {"0x-1", 0, false},         {"0x0x1", 0, false},  {"1ffffffffffffffff", 0, false},
    };
    for (const Case& c : hexCases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseHex(c.text, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }

    bool ok = false;
    EXPECT_TRUE(parseBoolNumber("2", ok));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(parseBoolNumber("0", ok));
    EXPECT_TRUE(ok);
    // A refused text is no number: neither its ok flag nor its value says yes.
    EXPECT_FALSE(parseBoolNumber("1x", ok));
    EXPECT_FALSE(ok);

    // Empty text counts as success for parseHex but gives the default here.
    EXPECT_EQ(parseHexOr("", 0x12u), 0x12u);
    EXPECT_EQ(parseHexOr("zz", 0x12u), 0x12u);
    EXPECT_EQ(parseHexOr("ff", 0x12u), 0xFFu);
    EXPECT_EQ(parseHexOr("ffffffff", 0x12u), 0xFFFFFFFFu);
    // Past 32 bits is no colour: the default, not the low bits.
    EXPECT_EQ(parseHexOr("1ffffffff", 0x12u), 0x12u);
    EXPECT_EQ(parseHexOr("-1", 0x12u), 0x12u);
}

TEST(ParseNumbers, LongPairs)
{
    struct Case {
        const char* text;
        long first, second;
        bool ok;
    };
    // Each half is judged on its own, so "1x 2" still yields 2 as the second number. A comma does
    // not separate the halves, and a tail clears the flag but keeps both values.
    const Case cases[] = {
        {"3 -4", 3, -4, true},     {"  5\t6 ", 5, 6, true},
        {"5 6 tail", 5, 6, false}, {"7", 7, 0, false},
        {"", 0, 0, false},         {"1,2", 0, 0, false},
        {"1x 2", 0, 2, false},     {"1 99999999999999999999", 1, 0, false},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const auto pair = parseLongPair(c.text, ok);
        EXPECT_EQ(pair.first, c.first) << c.text;
        EXPECT_EQ(pair.second, c.second) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(NumbersToText, WriteDecimalText)
{
    EXPECT_EQ(longToString(-12), "-12");
    // LONG_MIN has no positive counterpart in a long, so simply negating it before writing the
    // digits would overflow.
    EXPECT_EQ(longToString(LONG_MIN), std::to_string(LONG_MIN));
    // The second argument is a minimum width filled with zeros; longer numbers such as 123 are not
    // cut.
    EXPECT_EQ(uintToString(5, 2), "05");
    EXPECT_EQ(uintToString(123, 2), "123");
    EXPECT_EQ(uintToString(7, 3), "007");
    EXPECT_EQ(uintToString(7), "7");
    EXPECT_EQ(uint32ToString(4294967295u), "4294967295");
    EXPECT_EQ(longPairToString(3, -4), "3 -4");
}

TEST(NumberLists, FillTheFirstPiecesAndLeaveTheRest)
{
    int ints[4] = {-1, -1, -1, -1};
    // Commas, semicolons and blanks all separate, and the empty piece between the two semicolons
    // takes no slot, so 3 lands in the third place.
    EXPECT_TRUE(parseIntList("1, 2;;3", ints, 4));
    EXPECT_EQ(std::vector<int>(ints, ints + 4), (std::vector<int>{1, 2, 3, -1}));

    int two[2] = {0, 0};
    // Pieces beyond the given count are ignored and do not make the result false.
    EXPECT_TRUE(parseIntList("4 5 6", two, 2));
    EXPECT_EQ(two[0], 4);
    EXPECT_EQ(two[1], 5);
    EXPECT_TRUE(parseIntList("1 2", nullptr, 2));

    float floats[3] = {9, 9, 9};
    // "abc" and "nan" are no numbers: their places keep their values.
    EXPECT_FALSE(parseFloatList("0.5,abc nan", floats, 3));
    EXPECT_FLOAT_EQ(floats[0], 0.5f);
    EXPECT_FLOAT_EQ(floats[1], 9.0f);
    EXPECT_FLOAT_EQ(floats[2], 9.0f);
    EXPECT_FALSE(parseIntList("7 1x", two, 2));
    EXPECT_EQ(two[0], 7);
    // Still 5 from the earlier "4 5 6" call, as "1x" was refused.
    EXPECT_EQ(two[1], 5);

    std::vector<float> values = {7.0f};
    // The vector form appends, so the 7 already there stays in front.
    EXPECT_TRUE(parseFloatVector(" 1.5; 2 ,3", values));
    EXPECT_EQ(values, (std::vector<float>{7.0f, 1.5f, 2.0f, 3.0f}));
    EXPECT_FALSE(parseFloatVector("4 inf", values));
    EXPECT_EQ(values.back(), 4.0f);
}

TEST(LerpColor, BlendsEachChannelAndTruncates)
{
    struct Case {
        std::uint32_t a, b;
        float t;
        std::uint32_t expected;
    };
    // Halfway from 0 to 255 is 127.5, cut to 127 (7F); a quarter of the way from 255 to 0 is
    // 191.25, cut to 191 (BF). Alpha is blended like the other channels.
    const Case cases[] = {
        {0xFF000000u, 0xFFFFFFFFu, 0.5f, 0xFF7F7F7Fu},  {0x00000000u, 0xFF102030u, 0.0f, 0x00000000u},
        {0x00000000u, 0xFF102030u, 1.0f, 0xFF102030u},  {0xFFFFFFFFu, 0x00000000u, 0.25f, 0xBFBFBFBFu},
        {0x80FF0000u, 0x800000FFu, 2.0f, 0x800000FFu}, // outside 0..1: clamped
        {0x80FF0000u, 0x800000FFu, -1.0f, 0x80FF0000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lerpColor(c.a, c.b, c.t), c.expected) << std::hex << c.a << " " << c.b << " " << c.t;
}
