/*
 * Checks how a texture is split by its alpha into cells that are clear, solid or mixed, and that
 * drawing without the clear ones changes nothing visible. The first tests feed pixels straight to
 * the coverage and compare the pieces it returns for a range. The others draw through ofTexture,
 * read the frame back and look at the logged GL calls, since pixels alone wouldn't show whether
 * parts were left out. The drawing tests depend on GL state such as blending, colour and edge
 * offset, which they set before a draw and put back afterwards.
 */
#include "render/gl/TextureCoverage.h"
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Sizes and ranges are written as multiples of a cell, so the cases keep their meaning if the cell
// size changes.
constexpr int C = TextureCoverage::kCellSize;

// An RGBA picture w x h whose texel (x, y) has the alpha alphaAt(x, y), its colour grey.
template <typename AlphaAt> std::vector<std::uint8_t> picture(int w, int h, AlphaAt alphaAt)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0x80);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)] = static_cast<std::uint8_t>(alphaAt(x, y));
    return rgba;
}

// One picture, a range of it and the pieces wanted, in the order they are returned. The alpha is a
// plain function pointer, so the lambdas for it can't capture anything.
struct PiecesCase {
    const char* what;
    int storageW;                                 // picture 4C x 4C in storage storageW x 4C
    int (*alpha)(int x, int y);                   // of the picture's texels
    float u0, v0, u1, v1;                         // the range asked for, in cells of C
    std::vector<TextureCoverage::Piece> expected; // in cells of C
};

// Cells of the same kind are joined into as few rectangles as these cases list. In the last case
// each cell touches one of another kind, the corners diagonally, so all sixteen are mixed and come
// back as one piece.
TEST(TextureCoverageTest, PiecesLeaveOutWhatOnlyClearTexelsReach)
{
    // Columns 0 and 1 are clear, 2 and 3 solid. Columns 1 and 2 touch the other kind and become
    // mixed, so the full range gives 1 to 3 as mixed and 3 to 4 as solid, and column 0 is left
    // out.
    const auto clearLeftHalf = [](int x, int) { return x < 2 * C ? 0 : 255; };
    const PiecesCase cases[] = {
        // A cell next to another kind is mixed: a sample in it reads one texel beyond it.
        {"clear left, solid right", 4 * C, clearLeftHalf, 0, 0, 4, 4, {{1, 0, 3, 4, false}, {3, 0, 4, 4, true}}},
        {"all clear", 4 * C, [](int, int) { return 0; }, 0, 0, 4, 4, {}},
        {"all solid", 4 * C, [](int, int) { return 255; }, 0, 0, 4, 4, {{0, 0, 4, 4, true}}},
        {"half alpha", 4 * C, [](int, int) { return 128; }, 0, 0, 4, 4, {{0, 0, 4, 4, false}}},
        {"a range inside cells keeps its own ends",
         4 * C,
         clearLeftHalf,
         1.25f,
         0.5f,
         2.5f,
         1.5f,
         {{1.25f, 0.5f, 2.5f, 1.5f, false}}},
        // The storage beyond the picture holds anything: cells reaching it are mixed.
        {"storage wider than the picture",
         8 * C,
         [](int, int) { return 255; },
         0,
         0,
         4,
         4,
         {{0, 0, 3, 4, true}, {3, 0, 4, 4, false}}},
        {"a solid box in a clear frame",
         4 * C,
         [](int x, int y) { return x >= C && x < 3 * C && y >= C && y < 3 * C ? 255 : 0; },
         0,
         0,
         4,
         4,
         {{0, 0, 4, 4, false}}},
    };
    for (const PiecesCase& c : cases) {
        const std::vector<std::uint8_t> pixels = picture(4 * C, 4 * C, c.alpha);
        // A new object for each case, so that no pieces kept from the case before can answer.
        TextureCoverage coverage;
        coverage.compute(pixels.data(), 4 * C, 4 * C, GL_RGBA, c.storageW, 4 * C);
        ASSERT_TRUE(coverage.isKnown()) << c.what;
        std::vector<TextureCoverage::Piece> pieces;
        // The table counts in cells, pieces() in texels.
        coverage.pieces(c.u0 * C, c.v0 * C, c.u1 * C, c.v1 * C, pieces);
        // Must stop the test on a mismatch, as the loop below indexes the expected list by the
        // number of pieces found.
        ASSERT_EQ(pieces.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const TextureCoverage::Piece& want = c.expected[i];
            EXPECT_FLOAT_EQ(pieces[i].u0, want.u0 * C) << c.what << " piece " << i;
            EXPECT_FLOAT_EQ(pieces[i].v0, want.v0 * C) << c.what << " piece " << i;
            EXPECT_FLOAT_EQ(pieces[i].u1, want.u1 * C) << c.what << " piece " << i;
            EXPECT_FLOAT_EQ(pieces[i].v1, want.v1 * C) << c.what << " piece " << i;
            EXPECT_EQ(pieces[i].solid, want.solid) << c.what << " piece " << i;
        }
    }
}

// The pieces of the last range are kept: asking again, another range, the first range back and
// new pixels each answer for what is asked now.
TEST(TextureCoverageTest, EachAskAnswersForItsRangeAndTheCurrentPixels)
{
    const std::vector<std::uint8_t> leftClear = picture(4 * C, 4 * C, [](int x, int) { return x < 2 * C ? 0 : 255; });
    const std::vector<std::uint8_t> allClear = picture(4 * C, 4 * C, [](int, int) { return 0; });
    TextureCoverage coverage;
    coverage.compute(leftClear.data(), 4 * C, 4 * C, GL_RGBA, 4 * C, 4 * C);
    // The same vector goes into each call. The counts come out right only because pieces()
    // replaces what is in it instead of adding to it.
    std::vector<TextureCoverage::Piece> pieces;
    const auto ask = [&](float u0, float u1) {
        coverage.pieces(u0 * C, 0, u1 * C, 4 * C, pieces);
        return pieces.size();
    };
    EXPECT_EQ(ask(0, 4), 2u);
    // The same range again, which may be answered from the kept pieces and has to give the same.
    EXPECT_EQ(ask(0, 4), 2u);
    EXPECT_EQ(ask(0, 1), 0u) << "the clear column alone";
    EXPECT_EQ(ask(3, 4), 1u);
    // Back to the first range after two others. The start and the kind of the second piece are
    // checked too, as a right count could still belong to wrong pieces.
    ASSERT_EQ(ask(0, 4), 2u);
    EXPECT_FLOAT_EQ(pieces[1].u0, 3.0f * C);
    EXPECT_TRUE(pieces[1].solid);
    // The range stays the same and the pixels change, so pieces kept by range alone would wrongly
    // give 2 here.
    coverage.compute(allClear.data(), 4 * C, 4 * C, GL_RGBA, 4 * C, 4 * C);
    EXPECT_EQ(ask(0, 4), 0u) << "new pixels";
}

// All bytes are zero and the RGB picture is still solid: without an alpha channel the values don't
// matter.
TEST(TextureCoverageTest, FormatsWithoutAlphaAreSolidAndOthersUnknown)
{
    const std::vector<std::uint8_t> rgb(static_cast<std::size_t>(4 * C * 4 * C * 3), 0);
    TextureCoverage coverage;
    coverage.compute(rgb.data(), 4 * C, 4 * C, GL_RGB, 4 * C, 4 * C);
    std::vector<TextureCoverage::Piece> pieces;
    coverage.pieces(0, 0, 4 * C, 4 * C, pieces);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0].solid);

    // An unknown format gives no pieces, just as an entirely clear picture does. isKnown() is what
    // tells the two apart, so it has to be asked before an empty list is taken as nothing to draw.
    coverage.compute(rgb.data(), 4 * C, 4 * C, 0x80E1 /* GL_BGRA_EXT */, 4 * C, 4 * C);
    EXPECT_FALSE(coverage.isKnown());
    coverage.pieces(0, 0, 4 * C, 4 * C, pieces);
    EXPECT_TRUE(pieces.empty());
}

class TextureCoverageDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        ASSERT_NE(m_window, nullptr);
        // Normal alpha blending is what allows clear parts to be left out, so it is set before
        // each test.
        ofEnableAlphaBlending();
    }
    void TearDown() override
    {
        // Colour and edge offset outlive the test, so they are put back for the next one.
        ofSetHexColor(0xffffffffu);
        ofDisableTextureEdgeHack();
    }

    host::HostWindow* m_window = nullptr;
};

// A picture with a clear left half, a solid band and a half-transparent band on the right
// with colours that change texel by texel, so that filtering shows.
std::vector<std::uint8_t> patchwork(int w, int h)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The clear half gets changing colours as well, because filtering at its border mixes
            // them into the visible side. The casts wrap around at 256, which keeps neighbouring
            // texels apart.
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<std::uint8_t>(x * 5 + y * 53);
            p[2] = static_cast<std::uint8_t>(x * 91 + y * 7);
            p[3] = x < w / 2 ? 0 : y < h / 2 ? 255 : static_cast<std::uint8_t>(60 + x * 4);
        }
    return rgba;
}

// One way to place and colour the picture. Scaling and turning make the sampling fall between
// texels, where a seam between two parts would show.
struct DrawCase {
    const char* what;
    float scale;
    float degrees;
    bool edgeOffset;
    unsigned color; // 0xAARRGGBB
};

// The parts drawn make the picture the whole quad makes: the same texture drawn as one quad
// straight through GL, over the same frame, differs by a rounding step at most.
TEST_F(TextureCoverageDraw, ThePartsDrawnLookLikeTheWholeQuad)
{
    constexpr int kSize = 8 * C;
    const DrawCase cases[] = {
        {"one to one", 1.0f, 0.0f, false, 0xffffffffu},
        {"magnified", 2.5f, 0.0f, false, 0xffffffffu},
        {"minified, edge offset", 0.73f, 0.0f, true, 0xffffffffu},
        {"turned", 1.7f, 30.0f, false, 0xffffffffu},
        {"tinted and faded", 2.0f, 0.0f, false, 0x80ff8040u},
    };
    const std::vector<std::uint8_t> pixels = patchwork(kSize, kSize);
    for (const DrawCase& c : cases) {
        if (c.edgeOffset)
            ofEnableTextureEdgeHack();
        else
            ofDisableTextureEdgeHack();
        // Created after the edge offset is set and anew for each case, so nothing carries over
        // from the case before.
        ofTexture tex;
        ASSERT_EQ(tex.allocate(kSize, kSize, GL_RGBA), OF_LOAD_OK);
        tex.loadData(pixels.data(), kSize, kSize, GL_RGBA);
        // GL applies the last call first: the picture is scaled, then turned, then moved. Both
        // drawings use it, so their corners fall on the same places.
        const auto place = [&] {
            glLoadIdentity();
            glTranslatef(20.0f, 10.0f, 0.0f);
            glRotatef(c.degrees, 0.0f, 0.0f, 1.0f);
            glScalef(c.scale, c.scale, 1.0f);
        };

        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(c.color);
        place();
        // Emptied right before the draw, so the log holds the calls of this draw and none of the
        // setup.
        glcalls::reset();
        tex.draw(0, 0);
        const std::vector<glcalls::Draw> parts = glcalls::draws();
        glFinish();
        const host::Pixels split = m_window->readPixels();

        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(c.color);
        place();
        // With the edge offset the coordinates start one texel inside the picture on each side,
        // and the comparison quad has to do the same.
        const float o = c.edgeOffset ? 1.0f / kSize : 0.0f;
        const GLfloat corners[] = {0, 0, kSize, 0, kSize, kSize, 0, kSize};
        const GLfloat coords[] = {o, o, 1 - o, o, 1 - o, 1 - o, o, 1 - o};
        // This quad goes around ofTexture, so texturing, the binding and both arrays must be set
        // up by hand.
        ofSetTexturing(true);
        glBindTexture(GL_TEXTURE_2D, tex.getTextureData().textureID);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glFinish();
        const host::Pixels whole = m_window->readPixels();
        glLoadIdentity();

        int differing = 0;
        int worst = 0;
        for (int y = 0; y < rendertest::kWindowSize; ++y)
            for (int x = 0; x < rendertest::kWindowSize; ++x) {
                const std::uint32_t a = split.at(x, y);
                const std::uint32_t b = whole.at(x, y);
                int most = 0;
                // Takes the largest difference among the four channels of a pixel. 0x10203040
                // against 0x10213040 gives 1 and counts as one differing pixel.
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                   static_cast<int>((b >> shift) & 0xff)));
                differing += most > 0 ? 1 : 0;
                worst = std::max(worst, most);
            }
        // Two bounds: no channel may be off by more than 2, and no more than 16 pixels may be off
        // at all. A faint seam along a whole edge would pass the first and fail the second.
        EXPECT_LE(worst, 2) << c.what;
        EXPECT_LE(differing, 16) << c.what;
        // The clear half is left out but for the cells next to the rest.
        float leftmost = kSize;
        for (const glcalls::Draw& draw : parts)
            for (std::size_t i = 0; i < draw.positions.size(); i += 2)
                leftmost = std::min(leftmost, draw.positions[i]);
        // The clear half ends at 4C, and the cell before it is mixed, so drawing starts at texel
        // 3C. Without an offset that is also the position 3C. With one, texels 1 to 8C - 1 are
        // stretched over the full width, which gives (3C - 1) / (8C - 2) * 8C. Scale and turn
        // don't matter, as the logged positions are those before the matrix.
        const float u0 = o * kSize;
        const float u1 = (1 - o) * kSize;
        EXPECT_FLOAT_EQ(leftmost, (kSize / 2 - C - u0) / (u1 - u0) * kSize) << c.what;
    }
}

// Blending that adds a clear texel's colour anyway draws the whole quad.
TEST_F(TextureCoverageDraw, OtherBlendingDrawsTheWholeQuad)
{
    constexpr int kSize = 8 * C;
    const std::vector<std::uint8_t> pixels = patchwork(kSize, kSize);
    ofTexture tex;
    ASSERT_EQ(tex.allocate(kSize, kSize, GL_RGBA), OF_LOAD_OK);
    tex.loadData(pixels.data(), kSize, kSize, GL_RGBA);
    // GL_ONE adds the source colour even at alpha 0, and GL_DST_COLOR weights it by what is
    // already there, so leaving out clear texels could be seen with either.
    for (const GLenum source : {GL_ONE, GL_DST_COLOR}) {
        // Set straight through GL, so the draw has to notice a blend function that did not come
        // from the of functions.
        glBlendFunc(source, GL_ONE_MINUS_SRC_ALPHA);
        glcalls::reset();
        tex.draw(0, 0);
        const std::vector<glcalls::Draw> draws = glcalls::draws();
        // One fan starting at x 0 is the whole quad. Parts would begin further right, as the left
        // half is clear.
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
        EXPECT_FLOAT_EQ(draws[0].positions[0], 0.0f);
    }
    ofEnableAlphaBlending();
}

// A draw in opaque white replaces the colour by the texture; the next tinted draw multiplies
// again, and what each shows is what the multiplication shows.
TEST_F(TextureCoverageDraw, WhiteDrawsReplaceAndTintedDrawsMultiply)
{
    ofTexture tex;
    ASSERT_EQ(tex.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    // Fully opaque, so blending leaves the colour as it is and the pixels can be compared
    // directly.
    rendertest::Picture pic = rendertest::solid(8, 8, 0x20c0ffffu);
    tex.loadData(pic.rgba.data(), 8, 8, GL_RGBA);
    GLint mode = 0;
    ofSetHexColor(0xffffffffu);
    tex.draw(0, 0);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_REPLACE);
    ofSetHexColor(0xff808080u);
    tex.draw(8, 0);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    ofSetHexColor(0xffffffffu);
    glFinish();
    const host::Pixels px = m_window->readPixels();
    // The middle of the first square. The second was drawn 8 further right, so its middle is at x
    // 12.
    EXPECT_EQ(px.at(4, 4), 0x20c0ffffu);
    const std::uint32_t tinted = px.at(12, 4);
    // Each channel is multiplied by 0x80 / 0xff: 0x20 gives 0x10, 0xc0 gives 0x60 and 0xff gives
    // 0x80. The tolerance of 1 is for rounding.
    EXPECT_NEAR(static_cast<int>(tinted >> 24), 0x10, 1);
    EXPECT_NEAR(static_cast<int>((tinted >> 16) & 0xff), 0x60, 1);
    EXPECT_NEAR(static_cast<int>((tinted >> 8) & 0xff), 0x80, 1);
}

} // namespace
