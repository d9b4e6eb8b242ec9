/*
 * Checks how formatTimeSpan turns a number of seconds into text. The tests install their own texts
 * through TextTable and compare a list of inputs with exact results. The format and the size of
 * the span pick a key, the text under that key decides which values appear, and the first colon is
 * wrapped in a colour tag that depends on odd or even seconds. The text source is global state, so
 * a TextTable must be gone before a test that expects none.
 */
#include "core/time/TimeFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Installs a table of texts as the localization for one test.
class TextTable {
public:
    explicit TextTable(std::map<std::string, std::string> texts) : m_texts(std::move(texts))
    {
        // The lambda captures this and reads m_texts at every lookup, so the object must stay at
        // its address while installed. An unknown key comes back as itself, which makes a wrong
        // choice of key visible in the result.
        setTimeSpanTextSource([this](const std::string& key) {
            const auto it = m_texts.find(key);
            return it != m_texts.end() ? it->second : key;
        });
    }
    // Removing the source keeps a later format call from reading a destroyed map.
    ~TextTable() { setTimeSpanTextSource(nullptr); }
    // A copy would install no source, yet destroying it would remove the one its original
    // installed.
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;

private:
    std::map<std::string, std::string> m_texts;
};

} // namespace

TEST(FormatTimeSpan, PicksTheFormatByMagnitude)
{
    // The leading letter tells which text was chosen; the placeholders stand for days, hours,
    // minutes and seconds.
    TextTable texts({
        {"FORMAT_TIME_DAYS_HOURS", "D{1} {2} {3} {4}"},
        {"FORMAT_TIME_HOURS_MINUTES", "H{1} {2} {3} {4}"},
        {"FORMAT_TIME_MINUTES_SECONDS", "M{1} {2} {3} {4}"},
        {"FORMAT_TIME_SECONDS", "S{1} {2} {3} {4}"},
    });
    struct Case {
        std::int64_t seconds;
        const char* expected;
    };
    // 90061 is 86400 + 3600 + 60 + 1, so every unit is 1. The pairs 86400/86399, 3600/3599 and
    // 60/59 lie on both sides of a change of format. A negative span counts as 0.
    const Case cases[] = {
        {90061, "D1 1 1 1"},         {86400, "D1 0 0 0"},  {86399, "H0 23 59 59"},
        {3600, "H0 1 0 0"},          {3599, "M0 0 59 59"}, {60, "M0 0 1 0"},
        {59, "S0 0 0 59"},           {0, "S0 0 0 0"},      {-5, "S0 0 0 0"},
        {172800 + 7322, "D2 2 2 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeSpan(timeFormat, c.seconds, 0), c.expected) << c.seconds;
}

TEST(FormatTimeSpan, TheFirstColonBlinksWithTheSeconds)
{
    TextTable texts({
        {"FORMAT_TIME_MINUTES_SECONDS", "{3}:{4}"},
        {"FORMAT_TIME_HOURS_MINUTES_LEFT", "{2}:{3}:{4} left"},
        {"FORMAT_TIME_SECONDS", "{4}s"},
    });
    struct Case {
        const TimeFormat* format;
        std::int64_t seconds;
        std::uint32_t colour;
        const char* expected;
    };
    // Only the top byte of the colour is replaced: 65 is odd, so 0x12345678 becomes ff345678, and
    // 66 is even, so 0xFFABCDEF becomes 00abcdef. Of the two colons for 3661 just the first gets
    // the tag.
    const Case cases[] = {
        {&timeFormat, 65, 0x12345678u, "1{{color=ff345678}}:{{/color}}5"},
        {&timeFormatAlt, 66, 0xFFABCDEFu, "1{{color=00abcdef}}:{{/color}}6"},
        {&timeFormatLeft, 3661, 0u, "1{{color=ff000000}}:{{/color}}1:1 left"},
        {&timeFormat, 5, 0xFFFFFFFFu, "5s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeSpan(*c.format, c.seconds, c.colour), c.expected) << c.seconds;
}

// The light timer reads like a clock: "49:03", not "49:3"; only values after a ":" are padded.
TEST(FormatTimeSpan, AsAClockValuesAfterAColonHaveTwoDigits)
{
    TextTable texts({
        {"FORMAT_TIME_MINUTES_SECONDS", "{3}:{4}"},
        {"FORMAT_TIME_HOURS_MINUTES", "{2}h {3}m"},
        {"FORMAT_TIME_HOURS_MINUTES_LEFT", "{2}:{3}:{4} left"},
        {"FORMAT_TIME_SECONDS", "{4}s"},
    });
    struct Case {
        const TimeFormat* format;
        std::int64_t seconds;
        const char* expected;
    };
    // In "1h 5m" no colon stands before the 5, so it stays one digit. For 3661 both values after
    // colons are padded, though one colon is coloured.
    const Case cases[] = {
        {&timeFormat, 49 * 60 + 3, "49{{color=ff000000}}:{{/color}}03"},
        {&timeFormat, 65, "1{{color=ff000000}}:{{/color}}05"},
        {&timeFormat, 600, "10{{color=00000000}}:{{/color}}00"},
        {&timeFormat, 59 * 60 + 59, "59{{color=ff000000}}:{{/color}}59"},
        {&timeFormat, 3600 + 5 * 60, "1h 5m"},
        {&timeFormatLeft, 3661, "1{{color=ff000000}}:{{/color}}01:01 left"},
        {&timeFormat, 5, "5s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeSpan(*c.format, c.seconds, 0, TimeDigits::Clock), c.expected) << c.seconds;
}

// A dimmed blink keeps the colon in the caller's colour on even seconds too, at half strength.
TEST(FormatTimeSpan, ADimmedColonStaysOnEvenSeconds)
{
    // One pair in braces would also read as a TextTable to copy from: name the map.
    TextTable texts(std::map<std::string, std::string>{{"FORMAT_TIME_MINUTES_SECONDS", "{3}:{4}"}});
    struct Case {
        std::int64_t seconds;
        ColonBlink blink;
        const char* expected;
    };
    // On the even second the alpha falls to 80 when dimmed and to 00 when hidden; dde6ff stays.
    const Case cases[] = {
        {65, ColonBlink::Dimmed, "1{{color=ffdde6ff}}:{{/color}}05"},
        {66, ColonBlink::Dimmed, "1{{color=80dde6ff}}:{{/color}}06"},
        {66, ColonBlink::Hidden, "1{{color=00dde6ff}}:{{/color}}06"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatTimeSpan(timeFormat, c.seconds, 0xFFDDE6FFu, TimeDigits::Clock, c.blink), c.expected)
            << c.seconds;
}

TEST(FormatTimeSpan, AMissingTextShowsTheKey)
{
    // No TextTable exists yet at this point, so the key itself is the result.
    EXPECT_EQ(formatTimeSpan(timeFormatLeft, 10, 0), "FORMAT_TIME_SECONDS_LEFT");
    TextTable texts(std::map<std::string, std::string>{{"FORMAT_TIME_SECONDS", "{4} {5} {9}"}});
    // A translation asking for more than the four values keeps the extra placeholders.
    EXPECT_EQ(formatTimeSpan(timeFormat, 10, 0), "10 {5} {9}");
}
