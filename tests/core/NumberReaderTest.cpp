/*
 * Checks how text is turned into a number of a requested type, optionally within limits. The plain
 * reader answers with an optional that is empty on refusal, while the variant with a default
 * returns that default instead and also takes a source naming the file and item. The same texts
 * are read as int, unsigned and double, because whether a text is accepted depends on the type.
 */
#include "core/text/NumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

TEST(NumberReader, TakesOnlyAWholeFiniteNumberInRange)
{
    struct Case {
        const char* text;
        std::optional<int> asInt;
        std::optional<unsigned> asUnsigned;
        std::optional<double> asDouble;
    };
    // "-0" is refused as unsigned because of its sign, although its value would fit. The lowest
    // int is written as -2147483647 - 1, since 2147483648 does not fit an int before the minus is
    // applied.
    const Case cases[] = {
        {"42", 42, 42u, 42.0},
        {" 42\n", 42, 42u, 42.0},
        {"+3", 3, 3u, 3.0},
        {"-5", -5, std::nullopt, -5.0},
        {"-0", 0, std::nullopt, -0.0},
        {"1x", std::nullopt, std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {" ", std::nullopt, std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, 1.5},
        {"1e30", std::nullopt, std::nullopt, 1e30},
        {"3000000000", std::nullopt, 3000000000u, 3e9},
        {"2147483648", std::nullopt, 2147483648u, 2147483648.0},
        {"-2147483648", -2147483647 - 1, std::nullopt, -2147483648.0},
        {"4294967296", std::nullopt, std::nullopt, 4294967296.0},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"-nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"-infinity", std::nullopt, std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readNumber<int>(c.text), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(readNumber<unsigned>(c.text), c.asUnsigned) << '"' << c.text << '"';
        EXPECT_EQ(readNumber<double>(c.text), c.asDouble) << '"' << c.text << '"';
    }
}

TEST(NumberReader, RangeAndFloatLimits)
{
    // Both limits belong to the range: 10 is taken, 11 is not.
    EXPECT_EQ(readNumber<int>("10", 0, 10), 10);
    EXPECT_EQ(readNumber<int>("11", 0, 10), std::nullopt);
    EXPECT_EQ(readNumber<int>("-1", 0, 10), std::nullopt);
    EXPECT_EQ(readNumber<float>("0.25", 0.0f, 1.0f), 0.25f);
    EXPECT_EQ(readNumber<float>("1.01", 0.0f, 1.0f), std::nullopt);
    // Beyond a float's range: no float, though a double.
    EXPECT_EQ(readNumber<float>("1e39"), std::nullopt);
    EXPECT_TRUE(readNumber<double>("1e39").has_value());
}

TEST(NumberReader, RefusalKeepsTheDefault)
{
    const NumberSource source{"particles/fire.xml", "maxParticles"};
    // The text is a valid int, but 4000000 is above the limit of 10000, so the default comes back
    // rather than the nearest limit.
    EXPECT_EQ(readNumberOr<int>("4000000", 500, source, 0, 10000), 500);
    EXPECT_EQ(readNumberOr<int>("120", 500, source, 0, 10000), 120);
    EXPECT_EQ(readNumberOr<float>("nan", 1.5f, source), 1.5f);
    EXPECT_EQ(readNumberOr<unsigned long>("-5", 0ul, source), 0ul);
}
