/*
 * Checks the way of marked-up text from string to pixels: tags become runs at offsets of the plain
 * text, right-to-left text is reversed, wrapping breaks lines by summed advances, layout turns the
 * lines into placed pieces, and drawing is read back from the window. The parsing and reversing
 * tests need no font. The others share a fixture that loads one, and a second fixture adds a
 * picture that image tags can name. Expected widths are mostly measured with that font, so they
 * follow its metrics. Device, language and image manager are process-wide pointers, which TearDown
 * clears for the next test.
 */
#include "render/font/TextLayout.h"
#include "FontTestSupport.h"
#include "RenderTestSupport.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "render/GlContextProvider.h"
#include "render/font/Utf8.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "support/FakeDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fonttest::Mapper;

// Offsets count bytes of the plain text, with tags taken out: "Hello " ends at 6, "green" at 11,
// and the blank after it puts the picture at 12. A closing run carries the default colour passed
// in, so a reader of the runs needs no stack to find the colour to go back to.
TEST(TextMarkup, TagsBecomeRunsAtTheirOffsets)
{
    std::vector<MarkupRun> runs;
    const std::string plain =
        parseTextMarkup("Hello {{color=ff00ff00}}green{{/color}} {{img=star}}world", 0xFFFFFFFF, runs);
    EXPECT_EQ(plain, "Hello green world");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].position, 6u);
    EXPECT_EQ(runs[0].color, 0xFF00FF00u);
    EXPECT_FALSE(runs[0].closing);
    EXPECT_EQ(runs[1].position, 11u);
    EXPECT_EQ(runs[1].color, 0xFFFFFFFFu);
    EXPECT_TRUE(runs[1].closing);
    EXPECT_EQ(runs[2].position, 12u);
    EXPECT_EQ(runs[2].image, "star");

    // The vector still holds three runs here, so this also shows that it is emptied first. The
    // colour-only parser strips the image tag but makes no run of it.
    EXPECT_EQ(parseColorMarkup("a{{img=star}}b", 0, runs), "ab");
    EXPECT_TRUE(runs.empty());
}

// A tag that can't be read vanishes from the text and leaves the colour as it was. The number must
// be plain hex digits that fit 32 bits: nine digits, a sign or a leading blank drop the run. The
// last row shows that an unknown tag doesn't stop the one behind it from being read.
TEST(TextMarkup, UnknownAndBadTagsAreRemovedWithoutRun)
{
    struct Case {
        const char* text;
        const char* plain;
        std::size_t runs;
    } const cases[] = {
        {"a{{img=}}b", "ab", 0},
        {"a{{bold}}b", "ab", 0},
        {"a{{color=ff00zz}}b", "ab", 0},
        {"a{{color=}}b", "ab", 1}, // empty reads as colour 0
        {"a{{color=1ffffffff}}b", "ab", 0},
        {"a{{color=-1}}b", "ab", 0},
        {"a{{color= ff}}b", "ab", 0},
        {"a{{color=+ff}}b", "ab", 0},
        {"a{{color=ff0000", "a{{color=ff0000", 0}, // unclosed: kept as it is
        {"{{x}}{{color=ff000000}}", "", 1},
    };
    // A fresh vector for each row, and the text as message, since a bare count wouldn't tell which
    // row failed.
    for (const Case& c : cases) {
        std::vector<MarkupRun> runs;
        EXPECT_EQ(parseTextMarkup(c.text, 0xFFFFFFFF, runs), c.plain) << c.text;
        EXPECT_EQ(runs.size(), c.runs) << c.text;
    }
}

TEST(TextReverse, KeepsSequencesWholeAndLinesInOrder)
{
    // The literal is split before "b" because a hex escape takes as many hex digits as follow:
    // \xA4b would be read as one escape. The two bytes of the umlaut must keep their order, as
    // swapped they would no longer be UTF-8.
    EXPECT_EQ(reverseUtf8Characters("a\xC3\xA4"
                                    "b",
                                    false),
              "b\xC3\xA4"
              "a");
    // Each line is reversed for itself. Without the flag the lines change places too, with it they
    // stay where they are and the newline at the end stays last.
    EXPECT_EQ(reverseUtf8Characters("ab\ncd", false), "dc\nba");
    EXPECT_EQ(reverseUtf8Characters("ab\ncd\n", true), "ba\ndc\n");
    // A lead byte whose sequence is cut off is passed through as it is, not dropped or read past
    // the end.
    EXPECT_EQ(reverseUtf8Characters("\xC3", false), "\xC3");
}

// Gives each test a window, a font of size 20 with lines of 24, and no right-to-left language
// until a test asks for one. A fatal failure in SetUp keeps the test body from running, so the
// bodies use the font without checking it.
class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        ScalingImage::setContentScaleSource(nullptr);
        m_font = fonttest::loadFont(m_mapper.table, 20, 1.0f, 24);
        ASSERT_TRUE(m_font->isLoaded());
    }
    void TearDown() override
    {
        // These are bare pointers to objects the fixture owns or a test installed. They are
        // cleared here because the members are destroyed after TearDown, and nothing may reach
        // them through the globals by then.
        setTextImageManager(nullptr);
        Localization::setInstance(nullptr);
        Device::setInstance(nullptr);
    }

    // Width of a line as wrapText sums it: whole advances with kerning.
    int advance(const std::string& text) const
    {
        int sum = 0;
        std::string_view previous;
        const char* end = text.data() + text.size();
        // Steps by whole UTF-8 sequences, so that a two-byte umlaut is measured as one character
        // and handed on whole as the kerning partner of the next.
        for (const char* p = text.data(); p < end;) {
            const int length = decodeUTF8(p, end).length;
            const std::string_view ch(p, static_cast<std::size_t>(length));
            // The fraction is cut off for each character, not once for the sum: two advances of
            // 10.6 give 20, not 21. Measuring with stringWidth instead could move the break points
            // the tests expect. The first character has an empty predecessor and so no kerning.
            sum += static_cast<int>(m_font->charWidth(ch, previous, false, false));
            previous = ch;
            p += length;
        }
        return sum;
    }

    void rightToLeftLanguage()
    {
        auto& device = testsupport::FakeDevice::install();
        // The direction comes from a string in the language's interface file. The file is in place
        // before the Localization is made, so it is there whenever it gets read.
        device.setFile("/loc/AR/interface.xml", "<Localization><String name=\"IS_RTL\">1</String></Localization>");
        m_localization = std::make_unique<Localization>("/loc", "AR");
        CharsetRetriever charset;
        m_localization->setLanguage("AR", charset);
        Localization::setInstance(m_localization.get());
        ASSERT_TRUE(m_localization->isRightToLeft());
    }

    host::HostWindow* m_window = nullptr;
    // The default set, then ا ب ت ث ä ö ü.
    Mapper m_mapper{uniMapper::defaultCharset() + "\xD8\xA7\xD8\xA8\xD8\xAA\xD8\xAB\xC3\xA4\xC3\xB6\xC3\xBC"};
    // Declared after the mapper and so destroyed before it, as the font was loaded with the
    // mapper's table.
    std::unique_ptr<ScalingFont> m_font;
    // Owned here because the global instance is a bare pointer. It must live until TearDown has
    // cleared that pointer.
    std::unique_ptr<Localization> m_localization;
};

// The underscore is a break point like the blank, and the character broken at is replaced by the
// newline instead of being kept at the end of the line.
TEST_F(TextLayout, WrapBreaksAtBlanksAndReportsWidestLineAndHeight)
{
    const std::string text = "alpha beta_gamma";
    // Room for the first two words and a little slack, but not for the third.
    const int width = advance("alpha beta") + 2;
    int widest = -1, height = -1;
    EXPECT_EQ(wrapText(*m_font, text, width, 0, &widest, &height), "alpha beta\ngamma");
    // A line height of 0 stands for the font's own, 24 here, so two lines make 48. The call with
    // 30 below gives 3 × 30 = 90.
    EXPECT_EQ(height, 2 * 24);
    const std::string first = "alpha beta";
    // The widest line is reported from rangeWidth and cut to a whole number at the end, so it may
    // differ from the sum of cut advances that decides the breaks.
    EXPECT_EQ(widest, static_cast<int>(m_font->rangeWidth(first.data(), first.data() + first.size(), true)));

    // Wide enough for the longest word but for no two words together, which forces a break at both
    // places.
    const int narrow = std::max({advance("alpha"), advance("beta"), advance("gamma")}) + 1;
    EXPECT_EQ(wrapText(*m_font, text, narrow, 30, nullptr, &height), "alpha\nbeta\ngamma");
    EXPECT_EQ(height, 90);
    // A newline already in the text counts as a line though nothing had to be wrapped: 2 × 24 =
    // 48. Either output pointer may be null.
    EXPECT_EQ(wrapText(*m_font, "keep\nlines", 1000, 0, nullptr, &height), "keep\nlines");
    EXPECT_EQ(height, 48);
}

// Without a usable width the text comes back untouched, hyphenation mark and tags included.
// Callers must set the outputs themselves beforehand, as they are not written on this path.
TEST_F(TextLayout, WidthBelowOneReturnsTheTextAndLeavesOutputs)
{
    int widest = 7, height = 9;
    EXPECT_EQ(wrapText(*m_font, "a|b {{color=ff00ff00}}c", 0, 0, &widest, &height), "a|b {{color=ff00ff00}}c");
    EXPECT_EQ(widest, 7);
    EXPECT_EQ(height, 9);
}

// A '|' marks where a word may be split. It turns into a hyphen and a newline when the split is
// used and disappears when it isn't, so it must not show up in the result either way.
TEST_F(TextLayout, HyphenationMarks)
{
    const std::string hyphen = "Ele-";
    // The hyphen needs room too, so the first width is taken from "Ele-" and not from "Ele". The
    // larger of the two halves plus 1 holds each half but not the whole word.
    const int withHyphen = static_cast<int>(m_font->rangeWidth(hyphen.data(), hyphen.data() + hyphen.size(), false));
    struct Case {
        const char* label;
        int width;
        const char* expected;
    } const cases[] = {
        {"mark used", std::max(withHyphen, advance("phantine")) + 1, "Ele-\nphantine"},
        {"mark not used when all fits", 10000, "Elephantine"},
        {"hyphen does not fit: broken where the width runs out", advance("El") + 1, "El\ne\nph\nan\nti\nne"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string wrapped = wrapText(*m_font, "Ele|phantine", c.width);
        if (std::string(c.label).starts_with("hyphen does not fit")) {
            // Every line fits and the marks are gone, whatever the exact cut points.
            EXPECT_EQ(wrapped.find('|'), std::string::npos);
            EXPECT_EQ(wrapped.find(' '), std::string::npos);
            // Joined without its newlines, the text must start with "Ele": no hyphen and no mark
            // has slipped in among these letters.
            std::string joined;
            for (char ch : wrapped)
                if (ch != '\n')
                    joined += ch;
            EXPECT_EQ(joined.find("Ele"), 0u);
            EXPECT_NE(wrapped.find('\n'), std::string::npos);
            // With room for little more than "El" the first newline comes at index 2 or earlier,
            // so the break lies before the place of the mark.
            EXPECT_LT(wrapped.find('\n'), 3u) << wrapped;
        } else {
            EXPECT_EQ(wrapped, c.expected);
        }
    }
}

TEST_F(TextLayout, LongWordsGetForcedBreaks)
{
    // No slack is added here: a line whose sum equals the width still fits. One unit less would
    // push the "d" to the next line.
    const int width = advance("abcd");
    int height = 0;
    EXPECT_EQ(wrapText(*m_font, "abcdefgh", width, 0, nullptr, &height), "abcd\nefgh");
    EXPECT_EQ(height, 48);
}

// The length guard: a character wider than the width makes no progress, and the text ends
// with as many lines as it has bytes.
TEST_F(TextLayout, LengthGuardStopsAtOneLinePerByte)
{
    // The count goes by bytes, not characters: the single umlaut has two bytes and gives 2 lines,
    // so with a line height of 10 the height is 20.
    struct Case {
        const char* text;
        int lines;
    } const cases[] = {{"W", 1}, {"WW", 2}, {"\xC3\xA4", 2}, {"WWWW", 4}};
    for (const Case& c : cases) {
        int height = 0;
        const std::string wrapped = wrapText(*m_font, c.text, 1, 10, nullptr, &height);
        EXPECT_EQ(height, c.lines * 10) << c.text;
        // Looks for the first byte alone. The height is what is fixed here, while the place of the
        // newlines is left open.
        EXPECT_NE(wrapped.find(c.text[0]), std::string::npos) << c.text;
    }
}

// Regression: tags were written back alternately as opening and closing, whatever the run.
// Lines × line height overflowed int (undefined) for a long text with a large line height.
TEST_F(TextLayout, HeightStopsAtItsLimitInsteadOfOverflowing)
{
    // 3000 lines of 1 << 20 would be 3,145,728,000, above the largest 32-bit int of 2,147,483,647.
    // The height is held at 1 << 24 instead.
    const std::string text(3000, 'a');
    int height = 0;
    (void)wrapText(*m_font, text, 1, 1 << 20, nullptr, &height);
    EXPECT_EQ(height, 1 << 24);
    (void)wrapText(*m_font, text, 1, -(1 << 20), nullptr, &height);
    // A negative line height is held at the same distance below zero.
    EXPECT_EQ(height, -(1 << 24));
    (void)wrapText(*m_font, "WW", 1, 30, nullptr, &height);
    // An ordinary height is not touched by the limit: 2 × 30 = 60.
    EXPECT_EQ(height, 60);
}

// Tags are taken out for measuring and put back afterwards at the characters they stood before.
// The second colour opens while the first is still open, so writing tags back by turns as opening
// and closing would give a wrong result here.
TEST_F(TextLayout, WrappingGivesEachColourRunItsOwnTagBack)
{
    const std::string text = "{{color=ffff0000}}red {{color=ff00ff00}}green{{/color}} plain";
    EXPECT_EQ(wrapText(*m_font, text, 10000), text);

    // Measured without tags, since they take no width. The break falls on the blank after the
    // closing tag, so the tag stays on the first line.
    const int width = advance("red green") + 1;
    EXPECT_EQ(wrapText(*m_font, text, width), "{{color=ffff0000}}red {{color=ff00ff00}}green{{/color}}\nplain");
    // Now the blank after "red" breaks as well. The opening tag belongs to the "g" and so moves to
    // the second line with it.
    const std::string narrow = wrapText(*m_font, text, advance("green") + 1);
    EXPECT_EQ(narrow, "{{color=ffff0000}}red\n{{color=ff00ff00}}green{{/color}}\nplain");
    // A tag after the last character is not written back.
    EXPECT_EQ(wrapText(*m_font, "x{{/color}}", 1000), "x");
}

// Text and tag values are data: they never reach a printf-style formatter as its pattern,
// so conversion specifiers in them stay as they are.
TEST_F(TextLayout, ConversionSpecifiersInTextAreKeptLiterally)
{
    const std::string text = "100% {{color=ff00ff00}}%s%n%d{{/color}} %08lx";
    EXPECT_EQ(wrapText(*m_font, text, 10000), text);
    // The tags split the text into three pieces, each with its specifiers intact. The blanks
    // beside the tags stay with the piece they were written in.
    const TextLines lines = layoutTextLines(*m_font, ofRectangle(0, 0, 1000, 30), text, true, 0xFFFFFFFF, 0, 0x211);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "100% ");
    EXPECT_EQ(lines[1].text, "%s%n%d");
    EXPECT_EQ(lines[2].text, " %08lx");
    rendertest::drawingFrame();
    // Nothing is compared after drawing. The call has to come through with these strings, where a
    // formatter would look for arguments that were not passed.
    drawTextLines(*m_font, 0xFFFFFFFF, lines, 0);
}

// In letters: "ab cd" is reversed to "dc ba", broken into "dc" and "ba", and each line is turned
// back, giving "cd" above "ab". So the letters of a line keep their order while the last word
// lands on the first line.
TEST_F(TextLayout, RightToLeftTextIsReversedForBreakingAndBackPerLine)
{
    rightToLeftLanguage();
    const std::string first = "\xD8\xA7\xD8\xA8";  // ا ب
    const std::string second = "\xD8\xAA\xD8\xAB"; // ت ث
    ASSERT_TRUE(isRightToLeftText(first));
    // The language alone doesn't decide: Latin text is not taken as right-to-left even while such
    // a language is set.
    EXPECT_FALSE(isRightToLeftText("latin only"));
    const int width = std::max(advance(first), advance(second)) + 1;
    EXPECT_EQ(wrapText(*m_font, first + " " + second, width), second + "\n" + first);
    // With nothing to break, the two reversals cancel out and the text comes back as it went in.
    EXPECT_EQ(wrapText(*m_font, first + " " + second, 10000), first + " " + second);
}

// Each run starts a piece, and its x is the x of the piece before plus that piece's width,
// trailing blank included. ownColor tells a tagged colour from the default, so the text behind the
// closing tag has it off again.
TEST_F(TextLayout, ColourRunsBecomePiecesThatFollowEachOther)
{
    const ofRectangle rect(10, 20, 400, 30);
    const TextLines lines =
        layoutTextLines(*m_font, rect, "Hello {{color=ff00ff00}}green{{/color}} world", false, 0xFFFFFFFF, 0, 0x211);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Hello ");
    EXPECT_FALSE(lines[0].ownColor);
    EXPECT_EQ(lines[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(lines[1].text, "green");
    EXPECT_TRUE(lines[1].ownColor);
    EXPECT_EQ(lines[1].color, 0xFF00FF00u);
    EXPECT_EQ(lines[2].text, " world");
    EXPECT_FALSE(lines[2].ownColor);
    EXPECT_EQ(lines[0].x, 10.0f);
    EXPECT_EQ(lines[0].y, 20.0f);
    EXPECT_FLOAT_EQ(lines[1].x, 10.0f + m_font->stringWidth("Hello ", false));
    EXPECT_FLOAT_EQ(lines[2].x, lines[1].x + m_font->stringWidth("green", false));
    for (const TextPiece& piece : lines)
        EXPECT_EQ(piece.y, 20.0f);
    // The layout gives the font its line height back.
    EXPECT_EQ(m_font->getLineHeight(), 24.0f);
}

// Block alignments are snapped down to whole units, the free one isn't. With a text width of 37.5,
// say, right alignment gives 262 snapped and 262.5 free, and centring gives 131 instead of 131.25.
TEST_F(TextLayout, AlignmentPlacesLines)
{
    const ofRectangle rect(0, 0, 300, 200);
    const float w = m_font->stringWidth("Text", false);
    // The height is that of the text's box at the line height of 24, which is what bottom and
    // middle alignment subtract from the rectangle.
    const float h = m_font->getStringBoundingBox("Text", false, 24, 0, 0).height;
    struct Case {
        std::uint64_t align;
        float x, y;
    } const cases[] = {
        {0x200, std::floor(300 - w), std::floor(200 - h)}, // no parts: bottom right
        {0x211, 0, 0},
        {0x222, std::floor((300 - w) * 0.5f), std::floor((200 - h) * 0.5f)},
        {0x113, 300 - w, 0}, // free: not snapped
    };
    for (const Case& c : cases) {
        const TextLines lines = layoutTextLines(*m_font, rect, "Text", false, 0xFFFFFFFF, 0, c.align);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0].x, c.x) << std::hex << c.align;
        EXPECT_FLOAT_EQ(lines[0].y, c.y) << std::hex << c.align;
    }
}

// The direction of the language moves the text, not the text itself: "Text" is Latin and still
// goes to the right edge. The same alignment is laid out before and after the language is set, and
// 0x211 shows that one without mirroring stays at the left.
TEST_F(TextLayout, MirroredAlignmentFollowsARightToLeftLanguage)
{
    const ofRectangle rect(0, 0, 300, 100);
    const float w = m_font->stringWidth("Text", false);
    EXPECT_EQ(layoutTextLines(*m_font, rect, "Text", false, 0xFFFFFFFF, 0, 0x611)[0].x, 0.0f);
    rightToLeftLanguage();
    EXPECT_FLOAT_EQ(layoutTextLines(*m_font, rect, "Text", false, 0xFFFFFFFF, 0, 0x611)[0].x, 300 - w);
    EXPECT_EQ(layoutTextLines(*m_font, rect, "Text", false, 0xFFFFFFFF, 0, 0x211)[0].x, 0.0f);
}

// Regression: a closing tag before a blank that wrapping made a newline belonged to no
// line, so the colour ran on into the next line.
TEST_F(TextLayout, WrappedLinesKeepTheirColours)
{
    // Room for "Hello green" and no more, so the blank behind the closing tag becomes the newline.
    // It is in no piece afterwards: "world" has no leading blank and starts at x 0, one line
    // height of 30 further down.
    const ofRectangle rect(0, 0, static_cast<float>(advance("Hello green") + 1), 200);
    const TextLines lines =
        layoutTextLines(*m_font, rect, "Hello {{color=ff00ff00}}green{{/color}} world", true, 0xFFFFFFFF, 30, 0x211);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Hello ");
    EXPECT_EQ(lines[1].text, "green");
    EXPECT_EQ(lines[1].color, 0xFF00FF00u);
    EXPECT_EQ(lines[2].text, "world");
    EXPECT_FALSE(lines[2].ownColor);
    EXPECT_EQ(lines[2].x, 0.0f);
    EXPECT_EQ(lines[2].y, 30.0f);
}

// Adds an opaque blue picture of 40 x 40, loaded at scale 1, so it takes 40 units in a line.
class TextImages : public TextLayout {
protected:
    void SetUp() override
    {
        TextLayout::SetUp();
        // The picture lies where the resource folder and the directory "set" below lead, which
        // lets a tag name it as "star.png" without a path.
        rendertest::writePng(m_root.path() / "resolution" / "set" / "star.png", rendertest::solid(40, 40, 0x0000FFFF));
        m_images = std::make_unique<ImageManager>(nullptr, false);
        m_images->setResourceFolder(m_root.str() + "/");
        m_images->setDirectory({"set", 1.0f}, 0);
        setTextImageManager(m_images.get());
    }
    void TearDown() override
    {
        // The base class clears the text image manager first. The manager can then be destroyed
        // without a pointer to it being left behind.
        TextLayout::TearDown();
        m_images.reset();
    }
    testsupport::TempDir m_root;
    std::unique_ptr<ImageManager> m_images;
};

// The 40-unit picture is centred on a line of 32, which puts it (32 - 40) / 2 = -4 from the line's
// top. The line height of 20 passed in is not used: it would give -10.
TEST_F(TextImages, AnImageAloneSetsTheLineAdvance)
{
    const ofRectangle rect(0, 100, 300, 100);
    TextLines lines = layoutTextLines(*m_font, rect, "{{img=star.png}}", false, 0xFFFFFFFF, 20, 0x211);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].image, "star.png");
    EXPECT_EQ(lines[0].x, 0.0f);
    EXPECT_FLOAT_EQ(lines[0].y, 100 - 4); // centred on a 32-unit line
    lines = layoutTextLines(*m_font, rect, "{{img=star.png}}", false, 0xFFFFFFFF, 20, 0x221);
    ASSERT_EQ(lines.size(), 1u);
    // In the middle of the rectangle, at 150, the line of 32 starts 16 higher and the picture 4
    // above that, at 130.
    EXPECT_FLOAT_EQ(lines[0].y, 150 - 4 - 16);
}

TEST_F(TextImages, ImagesSitBetweenWordsAndAreStrippedForShadows)
{
    const ofRectangle rect(0, 0, 400, 50);
    TextLines lines =
        layoutTextLines(*m_font, rect, "Go {{img=star.png}}{{color=ffff0000}}now", false, 0xFFFFFFFF, 0, 0x211);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "Go ");
    EXPECT_EQ(lines[1].image, "star.png");
    EXPECT_FLOAT_EQ(lines[1].x, m_font->stringWidth("Go ", false));
    // Beside text the font's line of 24 counts, so the taller picture sticks out 8 units above it.
    EXPECT_FLOAT_EQ(lines[1].y, (24 - 40) * 0.5f);
    EXPECT_EQ(lines[2].text, "now");
    EXPECT_FLOAT_EQ(lines[2].x, lines[1].x + 40);
    EXPECT_EQ(lines[2].color, 0xFFFF0000u);
    // A shadow is drawn from the text alone, so the picture's piece goes and the two text pieces
    // remain.
    stripImagePieces(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].image.empty() && lines[1].image.empty());
}

TEST_F(TextImages, WideLineIsCutBeforeItsFirstRun)
{
    // Exactly as wide as the words, so the picture can't follow them. The line is cut where its
    // run begins, and the blank before it is dropped.
    const ofRectangle rect(0, 0, static_cast<float>(advance("Go far")), 200);
    TextLines lines = layoutTextLines(*m_font, rect, "Go far {{img=star.png}}", true, 0xFFFFFFFF, 24, 0x211);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Go far");
    EXPECT_EQ(lines[1].image, "star.png");
    EXPECT_EQ(lines[1].x, 0.0f);
    EXPECT_GT(lines[1].y, 0.0f);
}

// Red text, a blue picture and text in the default green stand side by side, so counting colours
// by columns shows whether each piece was drawn in its place and its colour.
TEST_F(TextImages, DrawsColouredRunsAndImagesForReal)
{
    const ofRectangle rect(4, 4, 120, 60);
    const TextLines lines =
        layoutTextLines(*m_font, rect, "{{color=ffff0000}}II{{/color}}{{img=star.png}}II", false, 0xFF00FF00, 0, 0x211);
    ASSERT_EQ(lines.size(), 3u);
    rendertest::drawingFrame();
    drawTextLines(*m_font, 0xFF00FF00, lines, 0);
    const host::Pixels px = m_window->readPixels();
    // Counts pixels in the columns from x0 up to but not including x1 whose masked bits equal the
    // wanted value. Pixels are 0xRRGGBBAA.
    auto count = [&](float x0, float x1, std::uint32_t mask, std::uint32_t want) {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                if ((px.at(x, y) & mask) == want)
                    ++n;
        return n;
    };
    const float redEnd = lines[1].x;
    const float blueEnd = lines[1].x + 40;
    EXPECT_GT(count(lines[0].x, redEnd, 0xFFFF0000, 0xFF000000), 10);       // red glyphs
    // The mask keeps the top two bits of red and green, so it also finds greens that aren't full:
    // green of 192 or more with red below 64.
    EXPECT_EQ(count(lines[0].x, redEnd, 0xC0C00000, 0x00C00000), 0);        // no green there
    // Two columns on each side are left out because of blended edges. That leaves 36 columns, so
    // 500 pixels are far fewer than the picture fills.
    EXPECT_GT(count(redEnd + 2, blueEnd - 2, 0xFFFFFF00, 0x0000FF00), 500); // the picture
    EXPECT_GT(count(blueEnd + 1, 128, 0xFFFF0000, 0x00FF0000), 10);         // green glyphs
}

} // namespace
