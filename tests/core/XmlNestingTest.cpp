/*
 * Holds xmlNestingDepth against the tree TinyXML really builds, and checks that parseXml uses the
 * same limit to refuse deep texts. The helpers parse a text directly and measure the resulting
 * tree, which is only possible for shallow texts because both the parser and the measuring
 * recurse. Fixed cases come first, then the shared table of hostile texts, then random mixtures of
 * markup pieces. The last tests use texts far past the limit, which go only through
 * xmlNestingDepth and parseXml. The count may be higher than the tree, but may fall short of it by
 * one at most.
 */
#include "core/text/XmlParse.h"
#include "core/text/XmlReaders.h"
#include "support/HostileXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The deepest chain of elements the parser built, counting an element it stopped in.
int treeDepth(const TiXmlNode* node)
{
    // Recurses once per level, so it may only be given trees of bounded depth.
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        deepest = std::max(deepest, treeDepth(child));
    // The document node is not an element and adds nothing: a document holding just <a/> has depth
    // 1.
    return deepest + (node->ToElement() ? 1 : 0);
}

// What TinyXML itself builds from the text, parsed directly (only for shallow texts).
int parsedDepth(const std::string& text, TiXmlEncoding encoding)
{
    TiXmlDocument document;
    std::string padded = text;
    // A multi-byte lead at the end of the text makes the parser step over the terminator. The
    // extra zero bytes keep that step inside the buffer and give it another zero to stop at.
    padded.append(8, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return treeDepth(&document);
}

} // namespace

TEST(XmlNestingDepth, CountsLevelsTheParserOpens)
{
    struct Case {
        const char* name;
        const char* text;
        int depth;
    };
    // Markup inside quotes, comments and CDATA must not count: in the quoted row neither "/>" nor
    // '>' closes its tag, so a, b and c give 3. After the wrong end tag the parser reads no
    // further, so c, d and e are not counted and the answer stays 1.
    const Case cases[] = {
        {"empty", "", 0},
        {"an empty element opens no level", "<a/>", 0},
        {"siblings", "<a><b/><b></b></a>", 2},
        {"declaration and comment", "<?xml version=\"1.0\"?><!-- <x><y><z> --><a></a>", 1},
        {"quoted closers", "<a t=\"/>\"><b t='>'><c></c></b></a>", 3},
        {"cdata", "<a><![CDATA[<b><c><d>]]></a>", 1},
        {"an unfinished tag opens no level", "<a><b", 1},
        {"stray end tags do not lower the count", "</x></x></x><a><b></b></a>", 2},
        {"a wrong end tag stops the parser", "<a></b><c><d><e>", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xmlNestingDepth(c.text), c.depth) << c.name;
}

// Shallow enough for the parser to build: the count is never below what it builds.
TEST(XmlNestingDepth, NeverBelowWhatTheParserBuildsFromHostileTexts)
{
    for (const testsupport::HostileXml& h : testsupport::hostileXmlTexts()) {
        const std::string text = h.text(40);
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UTF8, TIXML_ENCODING_UNKNOWN}) {
            const int built = parsedDepth(text, encoding);
            // The two sides count differently by one: <a/> opens no level for xmlNestingDepth but
            // is an element in the tree, as is a tag the parser stopped in. So 0 + 1 against 1
            // still holds.
            EXPECT_GE(xmlNestingDepth(text, encoding) + 1, built) << h.name;
            if (encoding != TIXML_ENCODING_UTF8)
                continue;
            // This checks the table itself. If a text marked as nested built only a flat tree, the
            // comparison above would pass without testing depth.
            if (h.reallyNested)
                EXPECT_GE(built, 40) << h.name << ": the table's text must nest";
            else
                EXPECT_LE(built, 1) << h.name;
        }
    }
}

// Texts put together from the pieces parsers disagree on, checked against the parser.
TEST(XmlNestingDepth, NeverBelowWhatTheParserBuildsFromMixedPieces)
{
    // Single quotes, lone lead bytes, half references and unfinished tags are pieces of their own,
    // so that a mixture can break off in any state. The encoding pieces matter for
    // TIXML_ENCODING_UNKNOWN, where a declaration can change how the bytes after it are read.
    const std::vector<std::string> pieces = {"<a>",
                                             "</a>",
                                             "<a ",
                                             "<b x='1'>",
                                             "</b>",
                                             "\"",
                                             "'",
                                             ">",
                                             "/>",
                                             "/",
                                             "<!--",
                                             "-->",
                                             "<?xml ",
                                             "?>",
                                             "<?pi ",
                                             "<!X ",
                                             "<![CDATA[",
                                             "]]>",
                                             "&#x",
                                             "&#",
                                             ";",
                                             "x",
                                             "#",
                                             "1",
                                             "&amp;",
                                             "&",
                                             "\xf0",
                                             "\xc3",
                                             "\xe2",
                                             "\xef\xbb\xbf",
                                             " ",
                                             "\n",
                                             "<",
                                             "</",
                                             "<_",
                                             "<1",
                                             "=",
                                             "b=",
                                             "encoding='latin1'",
                                             "version=",
                                             "encoding=\"UTF-8\"",
                                             "standalone=",
                                             "</a ",
                                             "</b >"};
    // The fixed seed repeats the same texts on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(39);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 60);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        // A piece opens at most one element, so 60 pieces keep the tree shallow enough for
        // parsedDepth.
        for (int i = length(random); i > 0; --i)
            text += pieces[piece(random)];
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UTF8, TIXML_ENCODING_UNKNOWN}) {
            const int built = parsedDepth(text, encoding);
            ASSERT_GE(xmlNestingDepth(text, encoding) + 1, built) << text;
        }
    }
}

// Far too deep for the parser's recursion: refused before the parser sees it, never a crash.
TEST(ParseXml, RefusesHostileDeepTextsAndReadsHarmlessOnes)
{
    for (const testsupport::HostileXml& h : testsupport::hostileXmlTexts()) {
        const std::string text = h.text(100000);
        TiXmlDocument document;
        const bool parsed = parseXml(document, text);
        if (h.reallyNested) {
            // A refused text must leave an error and an empty document, not a tree cut off at the
            // limit.
            EXPECT_FALSE(parsed) << h.name;
            EXPECT_TRUE(document.Error()) << h.name;
            EXPECT_EQ(document.FirstChild(), nullptr) << h.name;
        }
        // Texts that do not really nest may parse or fail, but the tree must stay within the limit
        // in both cases. The one extra level is an element that opens no level of its own.
        EXPECT_LE(treeDepth(&document), kMaxXmlNesting + 1) << h.name;
    }
    // Exactly kMaxXmlNesting levels are still accepted; the limit is inclusive.
    TiXmlDocument ours;
    EXPECT_TRUE(parseXml(ours, "<?xml version=\"1.0\"?>" + testsupport::repeatText("<a>", kMaxXmlNesting) +
                                   testsupport::repeatText("</a>", kMaxXmlNesting)));
}

// A text far deeper than the limit is walked only up to it: the answer is the limit and one,
// whatever follows (a 300 MB deep answer once held the frame for minutes and gigabytes).
TEST(XmlNestingDepth, StopsAtTheFirstLevelPastTheLimit)
{
    constexpr int kDeep = 300000;
    // With limit 0 the first text is empty and gives 0, while the deep one gives 1. With 16 the
    // answers are 16 and 17, so an answer above the limit means "too deep" and not the real depth.
    for (const int limit : {0, 1, 16, kMaxXmlNesting}) {
        const std::string atLimit = testsupport::repeatText("<a>", limit) + testsupport::repeatText("</a>", limit);
        EXPECT_EQ(xmlNestingDepth(atLimit, TIXML_ENCODING_UTF8, limit), limit) << limit;
        const std::string deep = testsupport::repeatText("<a>", kDeep) + testsupport::repeatText("</a>", kDeep);
        EXPECT_EQ(xmlNestingDepth(deep, TIXML_ENCODING_UTF8, limit), limit + 1) << limit;
        EXPECT_EQ(xmlNestingDepth(deep, TIXML_ENCODING_UNKNOWN, limit), limit + 1) << limit;
    }
    for (const testsupport::HostileXml& h : testsupport::hostileXmlTexts()) {
        const std::string text = h.text(kDeep);
        for (TiXmlEncoding encoding : {TIXML_ENCODING_UTF8, TIXML_ENCODING_UNKNOWN})
            EXPECT_LE(xmlNestingDepth(text, encoding), kMaxXmlNesting + 1) << h.name;
        // Only texts that really nest must reach the limit and one; the others just may not exceed
        // it.
        if (h.reallyNested)
            EXPECT_EQ(xmlNestingDepth(text), kMaxXmlNesting + 1) << h.name;
    }
    // The default limit is the one parseXml keeps.
    const std::string deep = testsupport::repeatText("<a>", kDeep);
    EXPECT_EQ(xmlNestingDepth(deep), kMaxXmlNesting + 1);
    TiXmlDocument document;
    // The elements are never closed, which is an error to the parser as well. The missing first
    // child shows that the text was refused before anything was built.
    EXPECT_FALSE(parseXml(document, deep));
    EXPECT_EQ(document.FirstChild(), nullptr);
}
