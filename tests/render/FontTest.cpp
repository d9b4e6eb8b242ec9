/*
 * Checks a single font from its code-point table to the pixels on screen: atlas size, glyph
 * lookup, kerning, text measurement and drawing. Measuring tests load a font through
 * fonttest::loadFont() and compare widths and heights with glyph metrics or with each other.
 * Drawing tests start a fresh frame, draw, read the window back and reduce the pixels to a
 * bounding box of ink. Two outside references are used as well: FreeType itself for kerning, and
 * the GL call log for the way quads are sent. A frame has to exist before a font is loaded, since
 * its atlases are textures.
 */
#include "FontTestSupport.h"
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "render/font/ofTrueTypeFont.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"

#include <GLES/gl.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using fonttest::Mapper;

TEST(FontAtlas, SizeFromGlyphCountAndPixelSize)
{
    // In these cases the edge is a power of two between 32 and 1024 whose square must be above the
    // need. For 91 glyphs at 20, 128 is too small and 256 (65536) is taken. In the last row even
    // the plain product 2^20 × 2^12 is 2^32, which would be 0 in 32 bits and lead to 32 instead of
    // 1024.
    struct Case {
        int glyphs, size, edge;
    } const cases[] = {
        {91, 20, 256}, // need 18200: 128 × 128 = 16384 is not above it
        {2, 10, 32},         {1, 1, 32},
        {100000, 100, 1024}, {1 << 20, 1 << 12, 1024}, // a need beyond 32 bits does not wrap round to a small atlas
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofTrueTypeFont::atlasSize(c.glyphs, c.size), c.edge) << c.glyphs << " glyphs at " << c.size;
}

class Font : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        // The scale source is static and one test sets it to 2. Clearing it first lets each test
        // start with virtual units equal to font units.
        ScalingImage::setContentScaleSource(nullptr);
    }
    host::HostWindow* m_window = nullptr;
};

TEST_F(Font, LoadsGlyphsOfTheTableIntoAtlases)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 20);
    ASSERT_TRUE(font->isLoaded());
    EXPECT_EQ(font->getPixelSize(), 20.0f);
    EXPECT_GE(font->atlasCount(), 1u);
    const ofTrueTypeFont::Glyph* a = font->glyphFor('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->code, static_cast<std::uint32_t>('a'));
    EXPECT_GT(a->width, 0);
    EXPECT_GT(a->advance, 0);
    EXPECT_EQ(font->glyphFor(0xE4), nullptr); // not in the table
    // Line height: pixel size × 1.43 until it is set.
    EXPECT_NEAR(font->getLineHeight(), 20 * 1.43f, 0.01f);
}

TEST_F(Font, SpaceIsMeasuredWithTheLetterT)
{
    Mapper mapper("t");
    auto font = fonttest::loadFont(mapper.table, 20);
    ASSERT_TRUE(font->isLoaded());
    const ofTrueTypeFont::Glyph* space = font->glyphFor(' ');
    const ofTrueTypeFont::Glyph* t = font->glyphFor('t');
    ASSERT_NE(space, nullptr);
    // The slot of the space holds the glyph of 't', so its code and advance are those of 't' and
    // not of the face's own space.
    EXPECT_EQ(space->code, static_cast<std::uint32_t>('t'));
    EXPECT_EQ(space->advance, t->advance);
    EXPECT_EQ(font->charAdvance(" ", {}, true, false), font->charAdvance("t", {}, true, false));
}

TEST_F(Font, KerningOnlyBelowFiveHundredSlots)
{
    std::string small = "AVTo.";
    Mapper few(small);
    auto kerned = fonttest::loadFont(few.table, 20);
    ASSERT_TRUE(kerned->isLoaded());
    EXPECT_GT(kerned->kerningPairs(), 0u);
    // A negative value pulls the V closer to the A before it.
    EXPECT_LT(kerned->getKerning('A', 'V'), 0);
    EXPECT_EQ(kerned->getKerning('o', 'o'), 0);

    // 499 code points (with the space) give 500 slots: no kerning table at all.
    std::string many = small;
    // Appends U+0100 to U+02EC, 493 characters, as two UTF-8 bytes each; U+0100 becomes C4 80.
    // Together with the 5 of `small` and the space that makes 499. The size condition does not end
    // the loop early, as the text reaches only 5 + 986 = 991 bytes.
    for (std::uint32_t c = 0x100; many.size() < 2000 && c < 0x100 + 493; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    Mapper lots(many);
    // If the count were below 500, the font would have a kerning table and the check further down
    // would test the wrong side of the limit.
    ASSERT_EQ(lots.table->count(), 500u);
    auto plain = fonttest::loadFont(lots.table, 12);
    ASSERT_TRUE(plain->isLoaded());
    EXPECT_EQ(plain->kerningPairs(), 0u);
}

// Only the pairs of the font's kerning table are asked for: the table kept must be the one
// that asking FreeType for every pair gives, for both shipped faces at several sizes.
TEST_F(Font, KerningTableMatchesAskingForEveryPair)
{
    const std::string charset = "AVTWYLPFo.,-:;aeyrvw\"'()0147 \xD0\x90\xD0\x93\xD0\xA2\xD0\xB0\xD1\x8F\xC3\xA4";
    Mapper mapper(charset);
    const std::vector<std::uint32_t> codes = mapper.table->codePoints();
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        for (const int size : {10, 14, 20, 30}) {
            SCOPED_TRACE(std::string(file) + " at " + std::to_string(size));
            auto font = fonttest::loadFont(mapper.table, static_cast<float>(size), 1.0f, 0, file);
            ASSERT_TRUE(font->isLoaded());
            FT_Face face = nullptr;
            ASSERT_EQ(FT_New_Face(library, fonttest::fontFile(file).c_str(), 0, &face), 0);
            // FreeType takes sizes in 1/64 point, and at 72 dpi a point is a pixel. Size 20 is
            // passed as 1280 and gives 20 pixels, the same as the font under test.
            FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
            std::size_t kerned = 0;
            for (const std::uint32_t left : codes) {
                for (const std::uint32_t right : codes) {
                    FT_Vector delta{};
                    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right),
                                   FT_KERNING_DEFAULT, &delta);
                    kerned += delta.x != 0 ? 1 : 0;
                    // Kerning arrives in 1/64 pixel, so a delta of -128 becomes -2. Pairs without
                    // kerning are compared too and must answer 0.
                    EXPECT_EQ(font->getKerning(left, right), static_cast<int>(delta.x >> 6)) << left << " " << right;
                }
            }
            EXPECT_GT(kerned, 0u);
            // Equal counts show that the table holds no superfluous pairs, which the value
            // comparison alone would not reveal.
            EXPECT_EQ(font->kerningPairs(), kerned);
            FT_Done_Face(face);
        }
    }
    // The faces belong to the library, so each one is released before it.
    FT_Done_FreeType(library);
}

TEST_F(Font, MissingFileStaysUnloadedAndDrawsNothing)
{
    Mapper mapper("");
    ScalingFont font;
    font.setCharMapper(mapper.table);
    font.loadFont("/nonexistent/font.ttf", 20);
    EXPECT_FALSE(font.isLoaded());
    font.drawString("abc", 10, 10); // tries to reload, logs, draws nothing
    EXPECT_FALSE(font.isLoaded());
    // Pixels are packed with red in the top byte and alpha in the lowest, so this is opaque black,
    // the empty background.
    EXPECT_EQ(m_window->readPixels().at(20, 20), 0x000000FFu);
}

TEST_F(Font, BoundingBoxHoldsItsOriginAndIgnoresATrailingNewline)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 20, 1.0f, 24);
    const ofRectangle box = font->getStringBoundingBox("a", false, 0, 100, 50);
    EXPECT_EQ(box.x, 100.0f);
    EXPECT_EQ(box.y, 50.0f);
    EXPECT_GT(box.width, 0.0f);
    EXPECT_EQ(font->stringWidth("ab\n", false), font->stringWidth("ab", false));
    EXPECT_EQ(font->stringHeight("ab\n", false, 0), font->stringHeight("ab", false, 0));
    // The line height was set to 24, so a further line adds exactly 24 whatever its letters are.
    EXPECT_EQ(font->stringHeight("ab\nc", false, 0), font->stringHeight("ab", false, 0) + 24);
    EXPECT_EQ(font->getStringBoundingBox("", false, 0, 3, 4).width, 0.0f);
    // Padding adds two borders.
    EXPECT_FLOAT_EQ(font->stringWidth("a", true), font->stringWidth("a", false) + 4);
}

TEST_F(Font, CharacterWidthModes)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 20);
    const ofTrueTypeFont::Glyph* a = font->glyphFor('a');
    EXPECT_EQ(font->charAdvance("a", {}, false, false), static_cast<float>(a->advance));
    // With the third argument true a character is measured as the end of a text: by where its
    // picture stops, left bearing plus width, and not by its advance.
    EXPECT_EQ(font->charAdvance("a", {}, true, false), static_cast<float>(a->width + a->left));
    // A newline has a width of 1, not 0, when it is measured by itself; so has a character without
    // a glyph.
    EXPECT_EQ(font->charAdvance("\n", {}, false, false), 1.0f);
    EXPECT_EQ(font->charAdvance("\xC3\xA9", {}, false, false), 1.0f); // no glyph
    // The second argument is the character before, and its kerning with this one is added. An
    // empty one adds nothing.
    EXPECT_EQ(font->charAdvance("V", "A", false, false),
              font->charAdvance("V", {}, false, false) + static_cast<float>(font->getKerning('A', 'V')));
}

TEST_F(Font, TextWidthInVirtualUnitsDoesNotChangeWithTheFontScale)
{
    Mapper mapper("");
    auto one = fonttest::loadFont(mapper.table, 20, 1.0f);
    auto two = fonttest::loadFont(mapper.table, 20, 2.0f);
    ASSERT_TRUE(one->isLoaded());
    ASSERT_TRUE(two->isLoaded());
    EXPECT_EQ(two->getPixelSize(), 40.0f);
    const char* texts[] = {"Hello world", "The quick brown fox", "WAVE"};
    for (const char* text : texts) {
        const float w1 = one->stringWidth(text, false);
        const float w2 = two->stringWidth(text, false);
        // The tolerance is 4 percent but at least 2 units: a width of 100 may differ by 4, a width
        // of 40 by 2.
        EXPECT_NEAR(w2, w1, std::max(2.0f, w1 * 0.04f)) << text; // up to rounding of glyph metrics
    }
    // The content scale converts virtual units to font units.
    const float atOne = one->stringWidth("Hello world", false);
    // With a content scale of 2 the width of the 40-unit font is halved and must come back to that
    // of the 20-unit font, measured above while the scale was still 1.
    ScalingImage::setContentScaleSource([] { return 2.0f; });
    auto big = fonttest::loadFont(mapper.table, 40, 1.0f);
    EXPECT_NEAR(big->stringWidth("Hello world", false), atOne, 3.0f);
    ScalingImage::setContentScaleSource(nullptr);
}

TEST_F(Font, RangeWidthOfOneCharacterIsItsBox)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 20);
    const std::string text = "ab";
    EXPECT_EQ(font->rangeWidth(text.data(), text.data() + 1, false), font->charWidth("a", {}, true, false));
    // placeholder
    EXPECT_EQ(font->rangeWidth(text.data(), text.data() + 2, false),
              font->charWidth("a", {}, false, false) + font->charWidth("b", "a", true, false));
}

// ---- drawing for real

struct Ink {
    int count = 0;
    // The start values are the wrong way round so that the first inked pixel sets all four edges.
    // Without ink, left stays greater than right.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Looks at the red component only, which suits white and red text but would miss blue. The
// threshold of 100 leaves out faint smoothed edges. The area excludes x1 and y1.
Ink inkOf(const host::Pixels& px, int x0 = 0, int y0 = 0, int x1 = rendertest::kWindowSize,
          int y1 = rendertest::kWindowSize)
{
    Ink ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (((px.at(x, y) >> 24) & 0xFF) > 100) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

TEST_F(Font, DrawsGlyphsWhereTheBoxSaysInTheGivenColour)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 24, 1.0f, 30);
    rendertest::drawingFrame();
    ofSetColor(255, 0, 0, 255);
    font->drawString("Hi", 20, 40);
    const host::Pixels px = m_window->readPixels();
    const Ink ink = inkOf(px);
    ASSERT_GT(ink.count, 30);
    const ofRectangle box = font->getStringBoundingBox("Hi", false, 30, 20, 40);
    // The margin of one pixel allows for the cut to whole numbers and for smoothed edges.
    EXPECT_GE(ink.left, static_cast<int>(box.x) - 1);
    EXPECT_LE(ink.right, static_cast<int>(box.x + box.width) + 1);
    EXPECT_GE(ink.top, static_cast<int>(box.y) - 1);
    EXPECT_LE(ink.bottom, static_cast<int>(box.y + box.height) + 1);
    // Red only: the glyphs take the drawing colour.
    const std::uint32_t sample = px.at(ink.left + 1, (ink.top + ink.bottom) / 2);
    EXPECT_GT(sample >> 24, 100u);
    EXPECT_LT((sample >> 16) & 0xFF, 40u);
    // Blending and texturing are left as they were.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// Runs of their own colour in one set of quads: each run is drawn in its colour from a colour
// array (one GL program for glyphs and pictures), and the GL colour ends as white.
TEST_F(Font, RunsOfTheirOwnColourEachDrawInTheirColour)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 24, 1.0f, 30);
    rendertest::drawingFrame();
    ofTrueTypeFont::StringQuads quads;
    // Colours are written as alpha, red, green, blue: 0xffff0000 is red and 0xff0000ff blue. Both
    // runs are appended to the same quads, starting at x 20 and x 80, so the split at column 60
    // below separates them.
    ASSERT_TRUE(font->appendStringQuads("H", 20, 40, 0xffff0000u, true, quads));
    ASSERT_TRUE(font->appendStringQuads("H", 80, 40, 0xff0000ffu, true, quads));
    // Empties the log so that draws() returns just what drawStringQuads() sends.
    glcalls::reset();
    font->drawStringQuads(quads, nullptr);
    const std::vector<glcalls::Draw> draws = glcalls::draws();
    ASSERT_FALSE(draws.empty());
    for (const glcalls::Draw& draw : draws)
        EXPECT_TRUE(draw.colorArray);
    // GL leaves the current colour undefined after drawing with a colour array, so the font has to
    // set it again. White lets a later textured draw show its own colours.
    GLfloat after[4] = {};
    glGetFloatv(GL_CURRENT_COLOR, after);
    EXPECT_FLOAT_EQ(after[0], 1.0f);
    EXPECT_FLOAT_EQ(after[3], 1.0f);
    glFinish();
    const host::Pixels px = m_window->readPixels();
    struct Side {
        const char* what;
        int from, to;
        std::uint32_t shift; // the component that must carry the ink
    } const sides[] = {{"red run", 0, 60, 24}, {"blue run", 60, 120, 8}};
    for (const Side& side : sides) {
        int inked = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = side.from; x < side.to; ++x) {
                const std::uint32_t p = px.at(x, y);
                const std::uint32_t strongest = std::max({p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF});
                // Background and smoothed edges fall below half strength and are skipped, as the
                // ink is too weak there to judge its colour.
                if (strongest < 128)
                    continue;
                ++inked;
                // No other component may exceed the one that belongs to the run. A red pixel in
                // the blue half would have its strongest value at shift 24 instead of 8.
                EXPECT_EQ((p >> side.shift) & 0xFF, strongest) << side.what << " at " << x << "," << y;
            }
        EXPECT_GT(inked, 10) << side.what;
    }
}

TEST_F(Font, GermanUmlautsAreDrawnWithTheirDots)
{
    Mapper mapper("A\xC3\x84O\xC3\x96");
    auto font = fonttest::loadFont(mapper.table, 32, 1.0f, 40);
    ASSERT_NE(font->glyphFor(0xC4), nullptr);

    // Each call starts a fresh frame, so the returned ink belongs to this text alone. It covers
    // the whole window, not just the part above the letter.
    auto inkAbove = [&](const char* text) {
        rendertest::drawingFrame();
        font->drawString(text, 30, 30);
        return inkOf(m_window->readPixels());
    };
    const Ink plainA = inkAbove("A");
    const Ink umlautA = inkAbove("\xC3\x84");
    const Ink plainO = inkAbove("O");
    const Ink umlautO = inkAbove("\xC3\x96");
    ASSERT_GT(plainA.count, 0);
    // The dots stand above the letter: more ink, reaching higher.
    EXPECT_LT(umlautA.top, plainA.top - 2);
    EXPECT_GT(umlautA.count, plainA.count);
    EXPECT_LT(umlautO.top, plainO.top - 2);
    // The marked letter stands on the same baseline, so only the top edge may move.
    EXPECT_EQ(umlautA.bottom, plainA.bottom);
}

TEST_F(Font, MissingGlyphDrawsOneQuestionMarkPerByte)
{
    // The table must contain '?' itself, or there would be nothing to draw in place of the missing
    // glyph.
    Mapper mapper("?a");
    auto font = fonttest::loadFont(mapper.table, 20, 1.0f, 24);
    rendertest::drawingFrame();
    font->drawString("\xC3\xA9", 10, 10);
    const host::Pixels missing = m_window->readPixels();
    rendertest::drawingFrame();
    font->drawString("??", 10, 10);
    const host::Pixels questions = m_window->readPixels();
    // Without this check two blank frames would also compare as equal.
    EXPECT_GT(inkOf(questions).count, 0);
    EXPECT_EQ(missing.rgba, questions.rgba);
}

TEST_F(Font, NewlineStartsALineBelowAtTheLeftEdge)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 16, 1.0f, 40);
    rendertest::drawingFrame();
    // The text starts at y 10 with a line height of 40, so the second line begins at y 50, where
    // the two areas below are divided. Both lines hold the same letter, which is why the offset
    // can be compared exactly.
    font->drawString("l\nl", 20, 10);
    const host::Pixels px = m_window->readPixels();
    const Ink first = inkOf(px, 0, 0, 128, 50);
    const Ink second = inkOf(px, 0, 50, 128, 128);
    ASSERT_GT(first.count, 0);
    ASSERT_GT(second.count, 0);
    EXPECT_EQ(second.top - first.top, 40);
    EXPECT_EQ(second.left, first.left);
}

TEST_F(Font, LostTexturesAreReloadedOnTheNextDraw)
{
    Mapper mapper("");
    auto font = fonttest::loadFont(mapper.table, 20, 1.0f, 24);
    ASSERT_TRUE(font->isLoaded());
    // Another owner deleting the atlas textures, as a lost context would.
    for (GLuint name = 1; name < 4096; ++name)
        if (glIsTexture(name))
            glDeleteTextures(1, &name);
    rendertest::drawingFrame();
    // The font was loaded before its textures were deleted, so drawString() has to notice the loss
    // and load again within this call.
    font->drawString("a", 20, 20);
    EXPECT_TRUE(font->isLoaded());
    EXPECT_GT(inkOf(m_window->readPixels()).count, 0);
    // The reload must keep the line height set by the caller and not fall back to 20 × 1.43 =
    // 28.6.
    EXPECT_EQ(font->getLineHeight(), 24.0f);
}

} // namespace
