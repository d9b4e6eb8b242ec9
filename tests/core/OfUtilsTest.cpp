/*
 * Checks a set of general helpers: data paths, logging, number and text conversion, printf-like
 * formatting, time, random numbers and small arithmetic. Much of what is tested depends on state
 * shared by the whole process, so the tests pin it down first: a ManualClock supplies the time,
 * Random is seeded, standard output is captured around log calls, and path cases run in child
 * processes. Formatting is reached in three ways: with C variadic arguments, with a va_list, and
 * with typed arguments that are checked against the format.
 */
#include "core/text/OfUtils.h"

#include "core/text/NumberReader.h"
#include "core/time/Clock.h"
#include "core/time/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

// The cases below feed the formatter what printf checking rejects on purpose.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wformat-overflow"
#endif

namespace {

// Gives the tests a way to reach the va_list form, which cannot be called with plain arguments.
// The result is a std::string of its own, so it outlives va_end.
std::string formatV(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = ofFormatStringV(format, args);
    va_end(args);
    return out;
}

} // namespace

// Paths ---------------------------------------------------------------------------

namespace {

// An application started in this process switches the prefix off for good, so the cases with
// the switch on run in a child process of their own, whatever ran before them. The child
// prints each mismatch.
struct PathCase {
    std::string path;
    std::string expected;
    // Passed on as the second argument of ofToDataPath; with a relative root the expected result
    // is the same either way.
    bool absolute = false;
};

void expectPathsInFreshProcess(const std::string& root, const std::vector<PathCase>& cases)
{
    // The threadsafe style starts the test program anew for the child instead of merely forking,
    // so a switch already turned off in this process is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child and has to end in std::exit, because a block that simply returns
    // counts as a failure. Its exit code is the only result that reaches the parent's check; the
    // empty pattern accepts whatever was printed to stderr.
    EXPECT_EXIT(
        {
            ofSetDataPathRoot(root);
            bool ok = true;
            for (const PathCase& c : cases) {
                const std::string got = ofToDataPath(c.path, c.absolute);
                if (got != c.expected) {
                    std::fprintf(stderr, "\"%s\" gave \"%s\", not \"%s\"\n", c.path.c_str(), got.c_str(),
                                 c.expected.c_str());
                    // Carries on after a mismatch so that one run reports every wrong path.
                    ok = false;
                }
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

TEST(OfToDataPathDeathTest, PrefixesTheDataRootWhileTheSwitchIsOn)
{
    // A path that already starts with the root, a slash or a drive letter gets no prefix, while an
    // empty path yields the root itself. The {loc} marker is dropped together with the slash after
    // it, so "images/{loc}/title.png" does not end up with a double slash. An incomplete marker
    // such as "{lo}" stays as ordinary text.
    expectPathsInFreshProcess("data/", {
                                           {"a.png", "data/a.png"},
                                           {"data/a.png", "data/a.png"},
                                           {"/var/x.png", "/var/x.png"},
                                           {"c:/x.png", "c:/x.png"},
                                           {"", "data/"},
                                           {"images/{loc}/title.png", "data/images/title.png"},
                                           {"x{loc}", "data/x"},
                                           {"{lo}", "data/{lo}"},
                                           {"a.png", "data/a.png", true},
                                       });
}

TEST(OfToDataPathDeathTest, UsesTheRootThatWasSet)
{
    // The second path starts with the root that was set, so the root must not be added twice.
    expectPathsInFreshProcess("/res/", {{"a.png", "/res/a.png"}, {"/res/a.png", "/res/a.png"}});
}

// The switch never comes back on, so the switched-off cases run in a child process.
TEST(OfToDataPathDeathTest, OnlyTheLocRuleAppliesOnceTheSwitchIsOff)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The conditions are joined into one exit code, so a failure here does not say which path was
    // wrong. "{loc}" alone must become empty, and "ab" is shorter than the marker itself.
    EXPECT_EXIT(
        {
            ofDisableDataPath();
            const bool ok = ofToDataPath("shop/{loc}/banner.png") == "shop/banner.png" &&
                            ofToDataPath("a.png") == "a.png" && ofToDataPath("") == "" && ofToDataPath("{loc}") == "" &&
                            ofToDataPath("ab") == "ab";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Log ------------------------------------------------------------------------------

TEST(OfLog, DropsLevelsBelowWarningAndNamesTheRest)
{
    struct Case {
        int level;
        const char* name; // null: nothing written
    };
    // Level 7 has no name, yet it is above the threshold: its lines are still written, with
    // nothing where the name would be.
    const Case cases[] = {
        {OF_VERBOSE, nullptr},
        {OF_NOTICE, nullptr},
        {OF_WARNING, "OF_WARNING"},
        {OF_ERROR, "OF_ERROR"},
        {OF_FATAL_ERROR, "OF_FATAL_ERROR"},
        {7, ""},
    };
    for (const Case& c : cases) {
        // Each level is captured on its own, so text from one row cannot satisfy the search of
        // another.
        testing::internal::CaptureStdout();
        ofLog(c.level, "value %d of %s", 42, "x");
        ofLog(c.level, std::string("text %d"));
        ofLogPlain(c.level, "plain %s", "y");
        ofLog("Module", c.level, "module %d", 3);
        const std::string out = testing::internal::GetCapturedStdout();
        if (!c.name) {
            EXPECT_EQ(out, "") << c.level;
            continue;
        }
        const std::string name = c.name;
        // The leading ": " is the end of the time stamp, which the first two forms write before
        // the level name.
        EXPECT_NE(out.find(": " + name + ": value 42 of x\n"), std::string::npos) << out;
        // The text form prints the message as it is, not as a format.
        EXPECT_NE(out.find(": " + name + ": text %d\n"), std::string::npos) << out;
        // The line break before the name proves that this form writes no stamp. It is always there
        // to find, because the two stamped lines come first in the captured text.
        EXPECT_NE(out.find("\n" + name + ": plain y\n"), std::string::npos) << out;
        EXPECT_NE(out.find("\n" + name + ": module 3\n"), std::string::npos) << out;
    }
}

TEST(OfLog, StampsLinesWithLocalTimeAndMilliseconds)
{
    // The clock counts milliseconds: 1'700'000'000'123 is second 1'700'000'000 plus 123, which is
    // where the .123 in the expected line comes from. ofLog takes no clock argument, so it can
    // match only by reading this one while it is alive.
    ManualClock clock(1'700'000'000'123);
    std::tm tm{};
    const std::time_t t = 1'700'000'000;
    // The expected stamp is built from local time too, so the test holds in any time zone. In
    // std::tm years count from 1900 and months from 0, hence the two corrections below.
    localtime_r(&t, &tm);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %02d:%02d:%02d.123: OF_ERROR: boom\n", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    testing::internal::CaptureStdout();
    ofLog(OF_ERROR, "boom");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

TEST(OfLog, EscapesControlBytesAndBrokenUtf8)
{
    struct Case {
        std::string text;
        std::string logged;
    };
    // A backslash is doubled so that a literal \n in the text cannot be mistaken for an escaped
    // line break. Valid UTF-8 passes unchanged, except control characters: c2 9b is well formed
    // but is a control code, while c2 a0 is a printable space. The literal with \x9b is split in
    // two because a hex escape would otherwise swallow the digits 31. The length 8 keeps the zero
    // byte and what follows it.
    const Case cases[] = {
        {"plain text, 100% sure", "plain text, 100% sure"},
        {"line\nOF_ERROR: forged", "line\\nOF_ERROR: forged"},
        {"cr\r tab\t", "cr\\r tab\\t"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb1", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb1"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"},
        {"no-break\xc2\xa0space", "no-break\xc2\xa0space"},
        {"stray \xff\x80 \xc3", "stray \\xff\\x80 \\xc3"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeForLog(c.text), c.logged) << c.logged;
        testing::internal::CaptureStdout();
        ofLog(OF_ERROR, "entry \"%s\"", c.text.c_str());
        ofLogPlain(OF_ERROR, "%s", c.text.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        // Each message stays one line, with the text escaped (up to a NUL, which ends %s).
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << c.logged;
        // Goes through c_str() so that the expected text ends where %s does: "nul\0byte" is looked
        // up as just "nul".
        const std::string shown = escapeForLog(c.text.c_str());
        EXPECT_NE(out.find("\"" + shown + "\"\n"), std::string::npos) << out;
        EXPECT_NE(out.find("OF_ERROR: " + shown + "\n"), std::string::npos) << out;
    }
}

// Text and numbers ---------------------------------------------------------------

TEST(OfToString, WritesDecimalAndFixedNotation)
{
    EXPECT_EQ(ofToString(-12), "-12");
    EXPECT_EQ(ofToString(4000000000UL), "4000000000");
    EXPECT_EQ(ofToString(2.5, 2), "2.50");
    EXPECT_EQ(ofToString(0.5, 7), "0.5000000");
    EXPECT_EQ(ofToString(12.5, 7), "12.5000000");
    // With no decimals there is no point either, and 2.5 comes out as 2, not 3.
    EXPECT_EQ(ofToString(2.5, 0), "2");
    // A negative number of decimals acts like 0.
    EXPECT_EQ(ofToString(1.25, -3), "1");
}

TEST(OfToNumber, TakesOnlyAWholeNumberAndKeepsTheDefault)
{
    struct Case {
        const char* text;
        int asInt;     // default 11
        float asFloat; // default 2.5
    };
    // The defaults 11 and 2.5 differ from every number in the texts, so a result equal to one of
    // them means a refusal. "3.75" and "1e2" are numbers for a float but not for an int, and 1e39
    // is beyond a float's range.
    const Case cases[] = {
        {"42", 42, 42.0f},   {" -7 ", -7, -7.0f},        {"+5", 5, 5.0f},    {"3.75", 11, 3.75f}, {"  -7abc", 11, 2.5f},
        {"1x", 11, 2.5f},    {"abc", 11, 2.5f},          {"", 11, 2.5f},     {"nan", 11, 2.5f},   {"inf", 11, 2.5f},
        {"1e2", 11, 100.0f}, {"99999999999", 11, 1e11f}, {"1e39", 11, 2.5f},
    };
    const NumberSource source{"layout.xml", "x"};
    for (const Case& c : cases) {
        EXPECT_EQ(ofToInt(c.text, 11, source), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(ofToFloat(c.text, 2.5f, source), c.asFloat) << c.text;
    }
}

TEST(OfToNumber, ARefusedNumberLogsTheFileAndTheItem)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(ofToInt("12px", 3, {"menus/start.xml", "button width"}), 3);
    const std::string log = testing::internal::GetCapturedStdout();
    // The message has to carry the file, the item and the refused text, so that a bad value in a
    // data file can be found from the log alone.
    EXPECT_NE(log.find("menus/start.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("button width"), std::string::npos) << log;
    EXPECT_NE(log.find("12px"), std::string::npos) << log;
}

TEST(OfSplitString, DropsEmptyPiecesAndKeepsBlanks)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> expected;
    };
    // The second text is a set of single characters, not one separator string: " ;" cuts at a
    // blank and at a semicolon. Blanks are kept unless they are in that set, and with an empty set
    // the text comes back whole.
    const Case cases[] = {
        {",,a,,b,", ",", {"a", "b"}},     {"", ",", {}},        {" a , b", ",", {" a ", " b"}},
        {"a b;c", " ;", {"a", "b", "c"}}, {"abc", "", {"abc"}}, {",,,", ",", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofSplitString(c.text, c.delimiters), c.expected) << c.text;
}

// Formatting -------------------------------------------------------------------------

TEST(OfFormatString, FormatsLikePrintfWithoutFloatingPoint)
{
    int dummy = 0;
    char pointerText[32];
    // The address differs from run to run, so the expected text for %p has to be made here: 0x and
    // lowercase hex digits.
    std::snprintf(pointerText, sizeof pointerText, "0x%lx", reinterpret_cast<unsigned long>(&dummy));
    struct Case {
        // Filled while the table is being built, since every row passes different argument types;
        // the loop afterwards only compares.
        std::string actual;
        std::string expected;
    };
    // Floating conversions print just their letter, dropping width and precision, so "%5.1f" gives
    // "f". A precision switches off zero padding: "%08.3d" of 7 is five blanks and 007. Precision
    // 0 prints nothing for the value 0. A negative width taken from the arguments means
    // left-aligned, so -4 with 1 gives "1" and three blanks. A short holding 70000 has wrapped to
    // 70000 - 65536 = 4464. A null string prints as empty but is still padded, and an unfinished %
    // at the end stays.
    const Case cases[] = {
        {ofFormatString("%03d|%-3s|", 7, "ab"), "007|ab |"},
        {ofFormatString("%5.1f", 2.5), "f"},
        {ofFormatString("%d %i %u", -5, 6, 7u), "-5 6 7"},
        {ofFormatString("%o %x %X %#x %#o", 8u, 255u, 255u, 255u, 8u), "10 ff FF 0xff 010"},
        {ofFormatString("%+d % d %+d", 5, 5, -5), "+5  5 -5"},
        {ofFormatString("%-5d|%5d|%05d", 42, 42, -42), "42   |   42|-0042"},
        {ofFormatString("%.3d|%8.3d|%08.3d", 7, 7, 7), "007|     007|     007"},
        {ofFormatString("%.0d|%.0x", 0, 0u), "|"},
        {ofFormatString("%*d|%-*d|%.*d", 4, 1, 4, 2, 3, 3), "   1|2   |003"},
        {ofFormatString("%*d", -4, 1), "1   "},
        {ofFormatString("%ld %lld %hd %lu", -1L, -2LL, static_cast<short>(70000), 3UL), "-1 -2 4464 3"},
        {ofFormatString("%D %U %O", 9L, 9UL, 9UL), "9 9 11"},
        {ofFormatString("%c%c", 'o', 'k'), "ok"},
        {ofFormatString("[%5s][%.2s][%-4s]", "ab", "abcdef", static_cast<const char*>(nullptr)), "[   ab][ab][    ]"},
        {ofFormatString("100%%"), "100%"},
        {ofFormatString("%'d", 1234567), "1234567"},
        {ofFormatString("%p", static_cast<void*>(&dummy)), pointerText},
        {ofFormatString("%e|%g|%q", 1.0, 2.0), "e|g|q"},
        {ofFormatString("tail %"), "tail %"},
        {ofFormatString("%d", -2147483647 - 1), "-2147483648"},
        {ofFormatString("%lld", static_cast<long long>(-9223372036854775807LL - 1)), "-9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(ofFormatString(nullptr), "");
}

// Every integer length modifier the C library knows reads the argument it names; the
// answer must equal snprintf's for the same format and values.
TEST(OfFormatString, LengthModifiersMatchSnprintf)
{
    struct Pair {
        std::string ours;
        std::string libc;
    };
    // Hands the same format and arguments to both formatters, so no expected text has to be
    // written by hand and a new row needs only the call.
    const auto both = [](const char* format, auto... args) {
        // snprintf cuts its result to 511 characters here, so a row with longer output would no
        // longer compare equal.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return Pair{ofFormatString(format, args...), buffer};
    };
    // Several rows end in %s on purpose: if a modifier read an argument of the wrong size, the
    // string after it could be fetched from the wrong place. With hh the value 300 shrinks to 300
    // - 256 = 44, and with h the value 70000 shrinks to 4464.
    const Pair cases[] = {
        both("%zu|%s", std::size_t(5), "x"),
        both("%zd|%zi|%s", static_cast<std::ptrdiff_t>(-7), static_cast<std::ptrdiff_t>(8), "y"),
        both("%zx|%zo|%zX", SIZE_MAX, std::size_t(8), std::size_t(0xabc)),
        both("%-6zu|%06zu|%#zx", std::size_t(42), std::size_t(42), std::size_t(255)),
        both("%jd|%ju|%jx|%s", INTMAX_MIN, UINTMAX_MAX, std::uintmax_t(0xdead), "j"),
        both("%+jd|%.5jd", std::intmax_t(3), std::intmax_t(-12)),
        both("%td|%tu|%tx|%s", std::ptrdiff_t(-3), std::ptrdiff_t(300), std::ptrdiff_t(255), "t"),
        both("%Ld|%Lu|%s", -5LL, 6ULL, "L"),
        both("%hhd|%hhu|%hd|%hu", 300, 300, 70000, 70000),
        // More arguments than registers: the later ones come from the stack.
        both("%zu %jd %td %zu %jd %td %zu %jd %td %s", std::size_t(1), std::intmax_t(-2), std::ptrdiff_t(3),
             std::size_t(4), std::intmax_t(-5), std::ptrdiff_t(6), std::size_t(7), std::intmax_t(-8), std::ptrdiff_t(9),
             "end"),
    };
    for (const Pair& c : cases)
        EXPECT_EQ(c.ours, c.libc);
}

// A floating-point value prints as its letter, but its argument is still taken, so the
// arguments after it (here the ones passed on the stack) are the right ones.
TEST(OfFormatString, FloatingConversionsTakeTheirArgument)
{
    // A long double is larger than a double on common 64-bit Linux systems and is passed
    // differently, so the L has to be honoured for the strings after it to come out right.
    EXPECT_EQ(ofFormatString("%Lf|%s|%s|%s|%s|%s|%s", 1.5L, "a", "b", "c", "d", "e", "f"), "f|a|b|c|d|e|f");
    // Nine doubles are one more than the eight that the usual x86-64 and ARM64 Linux calling
    // conventions pass in registers, so the last one comes from the stack, ahead of the strings
    // there. The letters keep their case.
    EXPECT_EQ(ofFormatString("%f%e%g%a%F%E%G%A%f|%s|%s|%s|%s|%s|%s", 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, "a",
                             "b", "c", "d", "e", "f"),
              "fegaFEGAf|a|b|c|d|e|f");
    EXPECT_EQ(ofFormatString("%Le|%d|%d|%d|%d|%d|%d", 2.0L, 1, 2, 3, 4, 5, 6), "e|1|2|3|4|5|6");
    int written = 0;
    // %n prints its letter and takes its pointer argument, but stores nothing through it. That the
    // 2 follows correctly shows the pointer was consumed, and the unchanged 0 below shows there
    // was no write.
    EXPECT_EQ(ofFormatString("%d%n|%d|%d|%d|%d|%d", 1, &written, 2, 3, 4, 5, 6), "1n|2|3|4|5|6");
    EXPECT_EQ(written, 0);
    // The checked form differs here: %Lf takes no argument, so the first one, 9, goes to %zu.
    EXPECT_EQ(ofFormatStringChecked("%Lf %zu %jd %td", std::size_t(9), 1, 2), "f 9 1 2");
}

TEST(OfFormatString, HasNoLengthLimitButTheListFormStopsAt9998)
{
    const std::string big(20000, 'a');
    // 20000 letters and the exclamation mark.
    EXPECT_EQ(ofFormatString("%s!", big.c_str()).size(), 20001u);
    const std::string cut = formatV("%s!", big.c_str());
    // The cut keeps the first 9998 characters, so the "!" is lost along with the remaining
    // letters.
    EXPECT_EQ(cut, big.substr(0, 9998));
    EXPECT_EQ(formatV("%d-%s", 5, "x"), "5-x");
    EXPECT_EQ(formatV(nullptr), "");
}

// Formats from data must never read past the arguments given or take the wrong kind.
TEST(OfFormatStringChecked, NeverReadsPastTheArgumentsOrTheWrongKind)
{
    const std::string word = "word";
    struct Case {
        std::string actual;
        std::string expected;
    };
    // A conversion that does not match the next argument stays as text and does not use it up: in
    // "%s %d" with 1 and 2, %s is left standing and %d prints the 1. A star needs an argument of
    // its own, so "%*d" with only a 5 stays whole, while 3 and 5 give a 5 in width 3. Integers of
    // another size or sign are converted to what the format names, which turns -1 into 4294967295
    // for %u and 70000 into 4464 for %hd.
    const Case cases[] = {
        {ofFormatStringChecked("%s %s %s", "a"), "a %s %s"},
        {ofFormatStringChecked("%d and %s", 3, word), "3 and word"},
        {ofFormatStringChecked("%d", "text"), "%d"},
        {ofFormatStringChecked("%s", 12), "%s"},
        {ofFormatStringChecked("%5d|%-3s|", 7u, "ab"), "    7|ab |"},
        {ofFormatStringChecked("%*d", 5), "%*d"},
        {ofFormatStringChecked("%*d", 3, 5), "  5"},
        {ofFormatStringChecked("%u %x", -1, 255), "4294967295 ff"},
        {ofFormatStringChecked("%hd", 70000), "4464"},
        {ofFormatStringChecked("%c", 'z'), "z"},
        {ofFormatStringChecked("%s", static_cast<const char*>(nullptr)), ""},
        {ofFormatStringChecked("%f %d", 4), "f 4"},
        {ofFormatStringChecked("%lld", 1234567890123LL), "1234567890123"},
        {ofFormatStringChecked("no args %%"), "no args %"},
        {ofFormatStringChecked("%s %d", 1, 2), "%s 1"},
        {ofFormatStringChecked("%p", 0), "0x0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    EXPECT_EQ(ofFormatStringChecked(nullptr, 1), "");
}

// A format from data that does not fit its arguments says so in the log, once per text,
// and shows the conversions that found no argument as they stand.
TEST(OfFormatStringChecked, AFormatThatDoesNotFitIsLoggedOnce)
{
    const struct {
        const char* format;
        // Each element is built from a number or a text and remembers which it was, which lets a
        // conversion be refused instead of misread.
        std::vector<ofFormatArg> args;
        const char* text;
        // Too many arguments are no misfit: "leaves one out %s" ignores the 2 and logs nothing. A
        // missing argument, one of the wrong kind, a floating conversion, %n and a lone % at the
        // end are all reported.
        bool logged;
    } cases[] = {
        {"fits %d of %s", {3, "six"}, "fits 3 of six", false},
        {"leaves one out %s", {"a", 2}, "leaves one out a", false},
        {"percent %%", {}, "percent %", false},
        {"number %d", {"text"}, "number %d", true},
        {"two %s %s", {"a"}, "two a %s", true},
        {"float %f", {1}, "float f", true},
        {"ends in %", {}, "ends in %", true},
        {"writes %n", {1}, "writes n", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        // Both calls fall within one capture: the second must give the same text without a second
        // report. Since reports are remembered per text, a new row expecting one needs a format
        // that has not been reported before in this process.
        const std::string first = ofFormatStringArgs(c.format, c.args);
        const std::string second = ofFormatStringArgs(c.format, c.args);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(first, c.text) << c.format;
        EXPECT_EQ(second, c.text) << c.format;
        const std::size_t at = log.find("does not fit");
        EXPECT_EQ(at != std::string::npos, c.logged) << c.format << ": " << log;
        if (at != std::string::npos) {
            EXPECT_NE(log.find(c.format), std::string::npos) << log;
            // Searching from one past the first hit finds only a further message.
            EXPECT_EQ(log.find("does not fit", at + 1), std::string::npos) << "logged twice: " << log;
        }
    }
}

// Time -------------------------------------------------------------------------------

TEST(OfTime, FollowsTheClock)
{
    ManualClock clock(1'700'000'000'000);
    EXPECT_EQ(ofGetSystemTime(), 1'700'000'000'000);
    // Makes the current clock time the zero point, so the elapsed time counts from here and not
    // from the large start value.
    ofResetElapsedTimeCounter();
    EXPECT_FLOAT_EQ(ofGetElapsedTimef(), 0.0f);
    // 2500 milliseconds later the counter reads 2.5 seconds.
    clock.advance(2500);
    EXPECT_FLOAT_EQ(ofGetElapsedTimef(), 2.5f);

    std::tm tm{};
    // The clock now stands at 1'700'000'002'500, and the half second is dropped for the time of
    // day.
    const std::time_t t = 1'700'000'002;
    localtime_r(&t, &tm);
    EXPECT_EQ(ofGetSeconds(), tm.tm_sec);
    EXPECT_EQ(ofGetMinutes(), tm.tm_min);
    EXPECT_EQ(ofGetHours(), tm.tm_hour);
    EXPECT_EQ(localTimeSecond(), tm.tm_sec);
    EXPECT_EQ(localTimeMinute(), tm.tm_min);
    EXPECT_EQ(localTimeHour(), tm.tm_hour);
}

// Random numbers ----------------------------------------------------------------------

TEST(OfRandom, StaysInItsHalfOpenRange)
{
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    Random::seed(3);
    // An empty range returns its bound, although the upper bound is otherwise excluded.
    EXPECT_EQ(ofRandom(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 2000; ++i) {
        // The bounds are given in reverse order: the smaller one is still the included end, so
        // results lie from 1 up to but not including 5.
        const float a = ofRandom(5.0f, 1.0f);
        EXPECT_GE(a, 1.0f);
        EXPECT_LT(a, 5.0f);
        const float f = ofRandomf();
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
        const float u = ofRandomuf();
        EXPECT_GE(u, 0.0f);
        EXPECT_LT(u, 1.0f);
    }
}

// A draw of nearly 2^31 used to round up to the excluded upper bound once made a float.
TEST(OfRandom, TheLargestDrawStaysBelowTheUpperBound)
{
    constexpr std::uint32_t kSeed = 24336;
    constexpr int kSkip = 858;
    // Reseeds and throws away kSkip draws, so that the next draw is the near-maximum one. Every
    // check has to call it again, because the function under test uses that draw up.
    const auto skipTo = [] {
        Random::seed(kSeed);
        for (int i = 0; i < kSkip; ++i)
            Random::next();
    };
    skipTo();
    // Floats just below 2^31 are 128 apart, so a draw less than 64 below 2^31 rounds up to 2^31
    // itself. Divided by 2^31 that gives exactly 1, which is how the excluded bound could be
    // reached.
    const std::uint32_t draw = Random::next();
    // With another generator the seed would lead to an ordinary draw and the checks would pass
    // without proving anything, so the test reports itself as skipped.
    if (draw < Random::kMax - 64)
        GTEST_SKIP() << "the random source no longer yields a near-maximum draw for this seed";

    skipTo();
    EXPECT_LT(ofRandom(1.0f, 5.0f), 5.0f);
    skipTo();
    EXPECT_LT(ofRandomuf(), 1.0f);
    skipTo();
    EXPECT_LT(ofRandomf(), 1.0f);
}

TEST(OfSeedRandom, SeedsFromTheClockRepeatably)
{
    ManualClock clock(1'700'000'000'250);
    ofSeedRandom();
    const std::uint32_t first = Random::next();
    const std::uint32_t second = Random::next();
    // The clock has not moved, so the seed is the same and both draws must repeat. Comparing two
    // of them shows that the sequence restarts, not just one value.
    ofSeedRandom();
    EXPECT_EQ(Random::next(), first);
    EXPECT_EQ(Random::next(), second);
}

// Arithmetic -----------------------------------------------------------------------

TEST(OfArithmetic, SmallFunctions)
{
    EXPECT_EQ(ofClamp(-1.0f, 0.0f, 10.0f), 0.0f);
    EXPECT_EQ(ofClamp(11.0f, 0.0f, 10.0f), 10.0f);
    EXPECT_EQ(ofClamp(5.0f, 0.0f, 10.0f), 5.0f);
    // The sides 3 and 4 give a distance of 5.
    EXPECT_FLOAT_EQ(ofDist(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(ofSign(-2.0f), -1.0f);
    // Zero has a sign of its own, neither 1 nor -1.
    EXPECT_EQ(ofSign(0.0f), 0.0f);
    EXPECT_EQ(ofSign(0.1f), 1.0f);
    EXPECT_FLOAT_EQ(ofRadToDeg(1.0f), 57.29578f);
    // EXPECT_FLOAT_EQ allows a difference of a few float steps, so the last digits of the constant
    // do not have to match exactly.
    EXPECT_FLOAT_EQ(ofDegToRad(180.0f), 3.14159256f);
    EXPECT_FLOAT_EQ(ofLerp(2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(OfLerpDegrees, TakesTheShorterWayRound)
{
    struct Case {
        float a, b, t, expected;
    };
    // From 350 to 10 the short way is +20, so halfway is 360; the result is not wrapped back to 0.
    // From 10 to 350 it is -20, which gives 0. Exactly half a turn keeps its positive direction,
    // and whole turns drop out, so 0 to 720 stays at 0. The huge angle must be reduced by
    // remainder, with 360 taken off when more than 180 is left; subtracting 360 repeatedly would
    // never finish, as it is too small to change a float of that size.
    const Case cases[] = {
        {350, 10, 0.5f, 360},
        {10, 350, 0.5f, 0},
        {0, 90, 0.5f, 45},
        {0, 180, 1.0f, 180},
        {0, 720, 1.0f, 0},
        {0, 1e30f, 1.0f, std::fmod(1e30f, 360.0f) > 180 ? std::fmod(1e30f, 360.0f) - 360 : std::fmod(1e30f, 360.0f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ofLerpDegrees(c.a, c.b, c.t), c.expected, 1e-3f) << c.a << " " << c.b;
}

TEST(OfNextPow2, SmallestPowerNotBelow)
{
    struct Case {
        int n, expected;
    };
    // Everything up to 1 gives 1, a power of two is returned unchanged, and 65 moves up to 128.
    // The last row is the largest power of two a 32-bit int can hold, so a search that doubled
    // once more would overflow.
    const Case cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1 << 30, 1 << 30}};
    for (const Case& c : cases)
        EXPECT_EQ(ofNextPow2(c.n), c.expected) << c.n;
}
