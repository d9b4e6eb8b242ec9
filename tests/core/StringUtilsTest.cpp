/*
 * Tests the free text helpers with tables of input and expected output: paths, trimming, UTF-8
 * checks and cuts, ASCII case, splitting, URL escapes and numbered placeholders. The rows
 * concentrate on the edges, such as empty text, malformed input and limits hit exactly. The
 * helpers work on bytes, and several tests show that non-ASCII characters come through whole.
 */
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

TEST(JoinPath, JoinsWithExactlyOneSlash)
{
    struct Case {
        const char* first;
        const char* second;
        const char* expected;
    };
    // Slashes at the joint collapse to one, and one is added even when a side is empty, so "" and
    // "b" give "/b". Slashes at the outer ends are kept.
    const Case cases[] = {
        {"a/", "/b", "a/b"}, {"a//", "b", "a/b"}, {"a", "b", "a/b"},     {"", "b", "/b"},
        {"a", "", "a/"},     {"/", "/", "/"},     {"/x", "y/", "/x/y/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinPath(c.first, c.second), c.expected) << c.first << " + " << c.second;
}

TEST(ResolvePath, ResolvesAgainstTheFolderOfTheBaseFile)
{
    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    // The base's file name is dropped first, so "../d.png" against a/b/c.xml starts in a/b and
    // gives a/d.png. A leading slash on the path discards the base folder and is itself removed,
    // while one on the base is kept. A ".." with nothing left to remove stays: from folder a,
    // "../../e.png" becomes "../e.png". Names that merely contain dots, like "..b" and "x..y", are
    // ordinary folders.
    const Case cases[] = {
        {"layouts/main.xml", "../images/a.png", "images/a.png"},
        {"a/b/c.xml", "../d.png", "a/d.png"},
        {"a/b/c.xml", "/x/y.png", "x/y.png"},
        {"a/b/c.xml", "/x/../y.png", "y.png"},
        {"layouts/loop.xml", "./loop.xml", "layouts/loop.xml"},
        {"layouts/loop.xml", ".//./loop.xml", "layouts/loop.xml"},
        {"layouts/loop.xml", "../layouts/loop.xml", "layouts/loop.xml"},
        {"layouts/loop.xml", "/layouts//loop.xml", "layouts/loop.xml"},
        {"layouts/loop.xml", "a/./../loop.xml", "layouts/loop.xml"},
        {"/res/sounds/sounds.xml", "voice.wav", "/res/sounds/voice.wav"},
        {"/res/sounds/sounds.xml", "./../voice.wav", "/res/voice.wav"},
        {"base.xml", "a/b/../c", "a/c"},
        {"base.xml", "dir/../img", "img"},
        {"a/b/c.xml", "d.png", "a/b/d.png"},
        {"a/b/c/d.xml", "../../e.png", "a/e.png"},
        {"a/b.xml", "../../e.png", "../e.png"},
        {"a/b/c.xml", "../x..y/../z.png", "a/z.png"},
        {"a/b/c.xml", "..b/f.png", "a/b/..b/f.png"},
        {"base.xml", "../x", "../x"},
        {"base.xml", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolvePath(c.base, c.path), c.expected) << c.base << " + " << c.path;
}

TEST(Trim, StandardWhiteSpaceOnBothEnds)
{
    // All six standard white space characters go from the ends, while the blank between b and c
    // stays.
    EXPECT_EQ(trim(" \t\n\v\f\rab c\r\n"), "ab c");
    EXPECT_EQ(trim(" \n\t "), "");
    EXPECT_EQ(trim(""), "");
}

TEST(Trim, LeftAndRightStripOnlyBlanksAndTabs)
{
    struct Case {
        const char* text;
        const char* left;
        const char* right;
    };
    // Unlike trim, these leave line breaks alone, and a text of nothing but blanks and tabs is not
    // emptied.
    const Case cases[] = {
        {" \tab \t", "ab \t", " \tab"},
        {"\nab\n", "\nab\n", "\nab\n"},
        {" \t ", " \t ", " \t "}, // nothing but blanks and tabs stays as it is
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Each direction gets its own copy, so neither result can depend on the other call.
        std::string l = c.text;
        std::string r = c.text;
        EXPECT_EQ(trimLeft(l), c.left);
        EXPECT_EQ(trimRight(r), c.right);
    }
}

TEST(IsValidUtf8, AcceptsWellFormedSequencesOnly)
{
    struct Case {
        std::string text;
        bool valid;
    };
    // Being well formed takes more than the right byte count. E0 80 AF would spell U+002F in three
    // bytes, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, one past the last code
    // point. E6 announces three bytes, so the cut row with two of them fails.
    const Case cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xc3\xa9", true},
        {"\xe6\x97\xa5\xe6\x9c\xac", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xf4\x8f\xbf\xbf", true}, // U+10FFFF
        {"latin1 caf\xe9", false},
        {"\xc0\xaf", false},         // overlong "/"
        {"\xe0\x80\xaf", false},     // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
        {"cut \xe6\x97", false},
        {"\x80 stray", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(CaseHelpers, ChangeOnlyAsciiLetters)
{
    // The two bytes of the accented letter pass through unchanged, since only a to z and A to Z
    // have their case changed.
    EXPECT_EQ(toUpper("abC1\xc3\xa9"), "ABC1\xc3\xa9");
    EXPECT_EQ(toLower("ABc1\xc3\x89"), "abc1\xc3\x89");
    EXPECT_EQ(compareNoCase("Button", "bUTTON"), 0);
    // In plain byte order "apple" would come after "Banana", because small letters follow
    // capitals; ignoring case puts it first.
    EXPECT_LT(compareNoCase("apple", "Banana"), 0);
    EXPECT_GT(compareNoCase("b", "A"), 0);

    // With this comparator both spellings are one key, so the second assignment overwrites the
    // first and the map holds a single entry.
    std::map<std::string, int, CompareNoCaseLess> byName;
    byName["ZButton"] = 1;
    byName["zbutton"] = 2;
    EXPECT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName["ZBUTTON"], 2);
}

TEST(SplitString, TrimsPiecesAndDropsEmptyOnes)
{
    struct Case {
        const char* text;
        const char* delimiters;
        bool dropEmpty;
        std::vector<std::string> expected;
    };
    // Every character of the delimiter text separates by itself: in "1, 2,,3" the comma and the
    // blank after it enclose an empty piece, and so do the two commas. Pieces are trimmed before
    // the empty ones are dropped, so the blanks in "a,  ,b" vanish too. Without dropping, empty
    // text still yields one empty piece, and with no delimiters the text stays whole.
    const Case cases[] = {
        {"1, 2,,3", " ,;", true, {"1", "2", "3"}},
        {"1, 2,,3", " ,;", false, {"1", "", "2", "", "3"}},
        {"", ",", false, {""}},
        {"", ",", true, {}},
        {"a,", ",", false, {"a", ""}},
        {" a \t, b ", ",", false, {"a", "b"}},
        {"a;b", "", false, {"a;b"}},
        {"a,  ,b", ",", true, {"a", "b"}},
        {"a,\t,b", ",", false, {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        // The leftover entry shows that the result is replaced, not appended to.
        std::vector<std::string> result = {"stale"};
        splitString(result, c.text, c.delimiters, c.dropEmpty);
        EXPECT_EQ(result, c.expected) << "'" << c.text << "' drop=" << c.dropEmpty;
    }
}

TEST(UrlEncoding, EncodesAndDecodesBytes)
{
    struct Case {
        const char* plain;
        const char* encoded;
    };
    // Escapes use capital hex digits, one per byte, so a two-byte character becomes %C3%A9.
    const Case cases[] = {
        {" ", "%20"}, {"~-._", "~-._"}, {"a+b=c&d", "a%2Bb%3Dc%26d"}, {"\xc3\xa9", "%C3%A9"}, {"Az09", "Az09"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlEncode(c.plain), c.encoded);
        EXPECT_EQ(urlDecode(c.encoded), c.plain);
    }
}

TEST(UrlDecode, DropsBadEscapes)
{
    struct Case {
        const char* encoded;
        const char* decoded;
    };
    // A bad escape loses the percent sign and up to two characters after it: "a%zzb" becomes "ab",
    // and "%0x1" leaves the 1. Forms that a lenient number parser would accept, such as "% 1" and
    // "%-1", count as bad. A plus sign is not turned into a blank.
    const Case cases[] = {
        {"%41", "A"},  {"%4a%4A", "JJ"}, {"a%zzb", "ab"}, {"a+b", "a+b"}, {"ab%4", "ab"},
        {"ab%", "ab"}, {"%0x1", "1"},    {"% 1x", "x"},   {"%-1y", "y"},  {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlDecode(c.encoded), c.decoded) << c.encoded;
}

TEST(FormatIndexed, FillsNumberedPlaceholders)
{
    struct Case {
        std::string actual;
        std::string expected;
    };
    const std::string four = "4";
    // Numbers start at 1 and may repeat or come in any order. A null argument fills in as empty
    // text, and an unclosed brace or a double-brace tag is copied unchanged.
    const Case cases[] = {
        {formatIndexed("{1}d {2}h", "3", four), "3d 4h"},
        {formatIndexed("{2}{1}", "x", "y"), "yx"},
        {formatIndexed("{1}-{1}", "a"), "a-a"},
        {formatIndexed("{1}{2}", "a", static_cast<const char*>(nullptr)), "a"},
        {formatIndexed("no placeholders"), "no placeholders"},
        {formatIndexed("{1", "a"), "{1"},
        {formatIndexed("{{color=ff000000}}{1}{{/color}}", "a"), "{{color=ff000000}}a{{/color}}"},
        {formatIndexed("{1}\n{2}", "line", "next"), "line\nnext"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // A null format gives an empty string, whatever the arguments.
    EXPECT_EQ(formatIndexed(nullptr, "a"), "");
}

// A format from a translation may ask for more than the caller passes.
TEST(FormatIndexed, LeavesPlaceholdersBeyondTheArgumentsAsWritten)
{
    struct Case {
        std::string actual;
        std::string expected;
    };
    // Zero, a negative number, a name and a number too large for 64 bits are not valid positions,
    // so their braces stay. Surplus arguments are ignored.
    const Case cases[] = {
        {formatIndexed("{3} {1}", "a"), "{3} a"},
        {formatIndexed("{1} {2} {3}"), "{1} {2} {3}"},
        {formatIndexed("{0}{}{name}", "a"), "{0}{}{name}"},
        {formatIndexed("{-1}{99999999999999999999}", "a"), "{-1}{99999999999999999999}"},
        {formatIndexed("{2}", "a", "b", "c"), "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// A cut never splits a UTF-8 character: one that would not fit whole is left out; a run of
// stray continuation bytes is cut as bytes.
TEST(StringUtils, CutUtf8KeepsWholeCharacters)
{
    // max counts bytes: the character after "a" in the fourth row needs bytes 2 and 3, so a limit
    // of 2 leaves "a". In the last row the cut at 5 backs off three bytes, the most continuation
    // bytes a character can have, and leaves 2; backing off without that bound would leave
    // nothing.
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"a\xC3\xA4", 2, "a"},
        {"a\xC3\xA4", 3, "a\xC3\xA4"},
        {"a\xE2\x82\xAC", 3, "a"},
        {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
        {"a\xF0\x9F\x98\x80z", 4, "a"},
        {"\xE2\x82\xAC", 0, ""},
        {"a\x80\x80\x80\x80\x80", 5, "a\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutUtf8(c.text, c.max), c.expected) << c.text << " " << c.max;
}
