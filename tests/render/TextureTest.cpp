/*
 * Drives ofTexture through allocation, upload and drawing, and judges it from two sides: the GL
 * calls noted by glcalls and the pixels read back from the host window. The fixture opens a
 * drawing frame, then a test allocates a texture, loads a generated picture and draws it. The
 * power-of-two and edge switches, the GL colour, the remembered texturing state and the injected
 * failures all live outside the texture, so a test that changes one has to have it put back.
 * Switches that affect storage must be set before allocate(), and glFinish() comes before pixels
 * are read.
 */
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "render/gl/ofGraphics.h"
#include "render/gl/ofTexture.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Gives each test a frame to draw in and restores the two global texture switches afterwards. The
// GL colour is not restored here, so a test that changes it sets white again itself.
class Texture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::drawingFrame();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_window
        // without checking it again.
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT has left the test early, so a switch turned on there
        // cannot leak into the next test.
        ofSetTexturePowerOfTwo(false);
        ofDisableTextureEdgeHack();
    }

    host::HostWindow* m_window = nullptr;
};

// One allocation: the size asked for and the storage size in texels that should result.
struct AllocCase {
    bool powerOfTwo;
    int w, h;
    float texW, texH;
};

TEST_F(Texture, StorageFollowsThePowerOfTwoSwitch)
{
    // Each side is rounded up by itself: 100 becomes 128 and 60 becomes 64, while 64 and 1 are
    // powers of two already and stay. With the switch off the storage is exactly the size asked
    // for.
    const AllocCase cases[] = {
        {true, 100, 60, 128, 64},
        {true, 64, 64, 64, 64},
        {true, 1, 3, 1, 4},
        {false, 100, 60, 100, 60},
    };
    for (const auto& c : cases) {
        // The switch is read when storage is allocated, so it is set first, and in each row, so
        // that no row depends on the one before.
        ofSetTexturePowerOfTwo(c.powerOfTwo);
        ofTexture tex;
        ASSERT_EQ(tex.allocate(c.w, c.h, GL_RGBA), OF_LOAD_OK);
        const ofTextureData& d = tex.getTextureData();
        EXPECT_EQ(d.tex_w, c.texW) << c.w << "x" << c.h;
        EXPECT_EQ(d.tex_h, c.texH) << c.w << "x" << c.h;
        // width keeps the size asked for even where tex_w was rounded up; drawing needs both to
        // know how much of the storage holds the picture.
        EXPECT_EQ(d.width, static_cast<float>(c.w));
        EXPECT_TRUE(tex.isAllocated());
        EXPECT_TRUE(tex.isValid());
        EXPECT_NE(d.textureID, 0u);
    }
}

// The picture fills only part of the rounded storage, and tex_t and tex_u tell how much: 100 / 128
// = 0.78125 across and 60 / 64 = 0.9375 down.
TEST_F(Texture, UploadSetsTheCoveredPart)
{
    ofSetTexturePowerOfTwo(true);
    ofTexture tex;
    ASSERT_EQ(tex.allocate(100, 60, GL_RGBA), OF_LOAD_OK);
    rendertest::Picture pic = rendertest::quadrants(100, 60);
    tex.loadData(pic.rgba.data(), 100, 60, GL_RGBA);
    EXPECT_FLOAT_EQ(tex.getTextureData().tex_t, 0.78125f);
    EXPECT_FLOAT_EQ(tex.getTextureData().tex_u, 0.9375f);

    tex.draw(0, 0);
    const auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& tc = draws[0].texCoords;
    // Four corners with two coordinates each. Indices 4 and 5 belong to the third corner, the one
    // opposite the first, so they must hold the covered part and not 1.0, or the unused texels
    // would be drawn too.
    ASSERT_EQ(tc.size(), 8u);
    EXPECT_FLOAT_EQ(tc[0], 0.0f);
    EXPECT_FLOAT_EQ(tc[4], 0.78125f);
    EXPECT_FLOAT_EQ(tc[5], 0.9375f);
}

TEST_F(Texture, OversizedUploadIsRefused)
{
    ofSetTexturePowerOfTwo(true);
    ofTexture tex;
    ASSERT_EQ(tex.allocate(100, 60, GL_RGBA), OF_LOAD_OK);
    // 130 is wider than both the 100 asked for and the 128 stored, while the height fits, so the
    // width alone causes the refusal.
    std::vector<std::uint8_t> pixels(130 * 60 * 4, 0xff);
    // Standard output is captured around the upload alone, so the message looked for can come from
    // nothing else.
    testing::internal::CaptureStdout();
    tex.loadData(pixels.data(), 130, 60, GL_RGBA);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("image data too big for allocated texture. not uploading..."), std::string::npos) << log;
    EXPECT_EQ(tex.getTextureData().width, 100.0f) << "left as it was";
}

TEST_F(Texture, TexturedQuadDrawsThePictureExactly)
{
    // With the switch on, the 40 x 30 picture sits in 64 x 32 storage; the same pixels must come
    // out either way, with no unused texels at the right or bottom edge.
    for (bool powerOfTwo : {false, true}) {
        rendertest::freshFrame();
        ofSetTexturePowerOfTwo(powerOfTwo);
        ofTexture tex;
        ASSERT_EQ(tex.allocate(40, 30, GL_RGBA), OF_LOAD_OK);
        rendertest::Picture pic = rendertest::quadrants(40, 30);
        tex.loadData(pic.rgba.data(), 40, 30, GL_RGBA);
        tex.draw(10, 20);
        // GL may still hold queued commands, so they are completed before the pixels are compared.
        glFinish();
        host::Pixels px = m_window->readPixels();
        // Pixels read as 0xRRGGBBAA. Drawn at (10, 20), the picture covers x 10 to 49 and y 20 to
        // 49, so the four corner samples are its outermost pixels and x = 9 and x = 50 lie just
        // outside.
        EXPECT_EQ(px.at(10, 20), 0xff0000ffu) << "top left red, pow2 " << powerOfTwo;
        EXPECT_EQ(px.at(49, 20), 0x00ff00ffu) << "top right green";
        EXPECT_EQ(px.at(10, 49), 0x0000ffffu) << "bottom left blue";
        EXPECT_EQ(px.at(49, 49), 0xffffffffu) << "bottom right white";
        EXPECT_EQ(px.at(50, 20), 0x000000ffu) << "nothing beyond the picture";
        EXPECT_EQ(px.at(9, 20), 0x000000ffu);
    }
}

TEST_F(Texture, TextureIsMultipliedByTheGlColour)
{
    ofTexture tex;
    ASSERT_EQ(tex.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    // White texels leave the product equal to the GL colour, so the pixel shows the colour itself.
    rendertest::Picture pic = rendertest::solid(8, 8, 0xffffffffu);
    tex.loadData(pic.rgba.data(), 8, 8, GL_RGBA);
    // The colour is given as 0xAARRGGBB but read back as 0xRRGGBBAA, so opaque green is 0xff00ff00
    // here and 0x00ff00ff below.
    ofSetHexColor(0xff00ff00u);
    tex.draw(0, 0);
    glFinish();
    EXPECT_EQ(m_window->readPixels().at(4, 4), 0x00ff00ffu);
    ofSetHexColor(0xffffffffu);
}

// Every textured quad hands the GL colour over as a colour array, so the GL keeps one program
// for textured draws; the picture still takes the colour, fractions of a multiplier included,
// and the GL colour after the draw is the one set before it.
TEST_F(Texture, QuadsCarryTheGlColourAsAnArray)
{
    struct Case {
        const char* what;
        unsigned color; // 0xAARRGGBB
        unsigned multiplier;
        std::uint32_t pixel; // RGBA as read back
    };
    // In the last row white is scaled by 0x80 in red, green and blue: 255 * 128 / 255 = 128, which
    // is 0x80. The alpha multiplier is 0xff, so alpha stays full.
    const Case cases[] = {
        {"white", 0xffffffffu, 0xffffffffu, 0xffffffffu},
        {"green", 0xff00ff00u, 0xffffffffu, 0x00ff00ffu},
        {"half-bright multiplier", 0xffffffffu, 0xff808080u, 0x808080ffu},
    };
    ofTexture tex;
    ASSERT_EQ(tex.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    const rendertest::Picture white = rendertest::solid(8, 8, 0xffffffffu);
    tex.loadData(white.rgba.data(), 8, 8, GL_RGBA);
    for (const Case& c : cases) {
        rendertest::drawingFrame();
        // The log is emptied after the frame has begun, so the single draw expected below is the
        // one made in this row.
        glcalls::reset();
        // The multiplier is in force from before the colour is set until after the second reading,
        // so both readings of the GL colour are taken under the same conditions.
        ofPushColorMultiplier(c.multiplier);
        ofSetHexColor(c.color);
        GLfloat before[4] = {};
        // OpenGL ES leaves the current colour undefined after a draw with the colour array
        // enabled, so the drawing code has to put it back itself; comparing the two readings
        // checks that it does.
        glGetFloatv(GL_CURRENT_COLOR, before);
        tex.draw(0, 0);
        GLfloat after[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, after);
        ofPopColorMultiplier();
        const std::vector<glcalls::Draw> draws = glcalls::draws();
        ASSERT_EQ(draws.size(), 1u) << c.what;
        EXPECT_TRUE(draws[0].colorArray) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(after[i], before[i]) << c.what << " component " << i;
        glFinish();
        const std::uint32_t px = m_window->readPixels().at(4, 4);
        // Compares the pixel byte by byte, from alpha at shift 0 to red at shift 24. A difference
        // of 1 is allowed because a fractional colour may round either way on its way to 8 bits.
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(static_cast<int>((px >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 1)
                << c.what << " bits " << shift;
    }
    ofSetHexColor(0xffffffffu);
}

TEST_F(Texture, AnchorShiftsTheQuad)
{
    ofTexture tex;
    ASSERT_EQ(tex.allocate(10, 10, GL_RGBA), OF_LOAD_OK);
    // A percentage anchor is taken from the size drawn and not from the texture: half of 20 moves
    // the corner by -10, where half of the 10 allocated would give -5.
    tex.setAnchorPercent(0.5f, 0.5f);
    tex.draw(0, 0, 20, 20);
    // A point anchor is a plain distance in pixels and replaces the percentage set before;
    // resetAnchor() then brings the corner back to the given position.
    tex.setAnchorPoint(3, 4);
    tex.draw(0, 0, 20, 20);
    tex.resetAnchor();
    tex.draw(0, 0, 20, 20);
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_FLOAT_EQ(draws[0].positions[0], -10.0f);
    EXPECT_FLOAT_EQ(draws[0].positions[1], -10.0f);
    EXPECT_FLOAT_EQ(draws[1].positions[0], -3.0f);
    EXPECT_FLOAT_EQ(draws[1].positions[1], -4.0f);
    EXPECT_FLOAT_EQ(draws[2].positions[0], 0.0f);
}

// With the edge switch on, the coordinates move inwards by one texel at each end, so 1 / 64 across
// and 1 / 32 down for this storage.
TEST_F(Texture, EdgeOffsetInsetsTheCoordinates)
{
    ofEnableTextureEdgeHack();
    ofTexture tex;
    ASSERT_EQ(tex.allocate(64, 32, GL_RGBA), OF_LOAD_OK);
    tex.draw(0, 0);
    // Starts at pixel (32, 16) and runs to (0, 0). Across, that is 32 / 64 = 0.5 down to 0, and
    // the inset has to follow the direction: start 0.5 - 1 / 64 = 0.484375, end 1 / 64 = 0.015625.
    // An inset that ignored the sign would widen the range.
    tex.drawSubsection(0, 0, 0, 10, 10, 32, 16, -32, -16); // runs backwards
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FLOAT_EQ(draws[0].texCoords[0], 1.0f / 64);
    EXPECT_FLOAT_EQ(draws[0].texCoords[1], 1.0f / 32);
    EXPECT_FLOAT_EQ(draws[0].texCoords[4], 1.0f - 1.0f / 64);
    // Backwards on both axes: the start moves down, the end moves up.
    EXPECT_FLOAT_EQ(draws[1].texCoords[0], 0.5f - 1.0f / 64);
    EXPECT_FLOAT_EQ(draws[1].texCoords[4], 0.0f + 1.0f / 64);
}

TEST_F(Texture, SubsectionMapsPixelsToCoordinates)
{
    ofSetTexturePowerOfTwo(true);
    ofTexture tex;
    ASSERT_EQ(tex.allocate(100, 60, GL_RGBA), OF_LOAD_OK);
    rendertest::Picture pic = rendertest::quadrants(100, 60);
    tex.loadData(pic.rgba.data(), 100, 60, GL_RGBA);
    // Draws the 50 x 30 pixels at the picture's origin, half of it on each axis, so the end is
    // half of the covered part: 50 / 128 = 0.390625 and 30 / 64 = 0.46875. On screen they fill x 5
    // to 54 and y 6 to 35.
    tex.drawSubsection(5, 6, 0, 50, 30, 0, 0, 50, 30);
    auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& tc = draws[0].texCoords;
    EXPECT_FLOAT_EQ(tc[0], 0.0f);
    EXPECT_FLOAT_EQ(tc[1], 0.0f);
    EXPECT_FLOAT_EQ(tc[4], 0.5f * 0.78125f);
    EXPECT_FLOAT_EQ(tc[5], 0.5f * 0.9375f);
    glFinish();
    host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(5, 6), 0xff0000ffu) << "only the red quarter is drawn";
    EXPECT_EQ(px.at(54, 35), 0xff0000ffu);
    EXPECT_EQ(px.at(55, 6), 0x000000ffu);
}

TEST_F(Texture, PixelToTexCoord)
{
    ofSetTexturePowerOfTwo(true);
    ofTexture fresh;
    float x = 50;
    float y = 30;
    // The arguments are changed in place. An unallocated texture has no size to divide by and
    // leaves them alone, which is why the same x and y serve again further down.
    fresh.pixelToTexCoord(x, y);
    EXPECT_EQ(x, 50.0f) << "unallocated: unchanged";
    EXPECT_EQ(y, 30.0f);

    ofTexture tex;
    ASSERT_EQ(tex.allocate(100, 60, GL_RGBA), OF_LOAD_OK);
    rendertest::Picture pic = rendertest::solid(100, 60, 0xffffffffu);
    tex.loadData(pic.rgba.data(), 100, 60, GL_RGBA);
    tex.pixelToTexCoord(x, y);
    EXPECT_FLOAT_EQ(x, 0.5f * 0.78125f);
    EXPECT_FLOAT_EQ(y, 0.5f * 0.9375f);
}

TEST_F(Texture, UnallocatedTextureDataIsLoggedAndReturned)
{
    ofTexture tex;
    testing::internal::CaptureStdout();
    // A reference comes back even without storage, so callers must look at bAllocated or textureID
    // before using it; an ID of 0 means no texture.
    const ofTextureData& d = tex.getTextureData();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("getTextureData() - texture has not been allocated"), std::string::npos);
    EXPECT_FALSE(d.bAllocated);
    EXPECT_EQ(d.textureID, 0u);
    EXPECT_FALSE(tex.isValid());
}

// A compressed texture to allocate and the byte count its upload must announce.
struct PvrtcAllocation {
    int w, h;
    unsigned format;
    int imageSize;
};

TEST_F(Texture, PvrtcAllocationAsksForTheLevelSize)
{
    // The first row is half a byte per pixel: 256 * 256 / 2 = 32768. The 8 x 8 row comes to 16
    // bytes at two bits per pixel as well, and is raised to the same four blocks of 8 bytes, 32 in
    // all.
    const PvrtcAllocation cases[] = {
        {256, 256, 0x8C02, 32768},
        {16, 4, 0x8C03, 32}, // two bits per pixel would say 16: a level has at least 2 x 2 blocks
        {8, 8, 0x8C03, 32},
    };
    for (const auto& c : cases) {
        glcalls::reset();
        ofTexture tex;
        // The compression has to be known before allocate() picks the upload call. The result of
        // allocate() is dropped because the driver may not support the format; only the recorded
        // request is judged.
        tex.setCompression(OF_COMPRESS_PVRTC);
        (void)tex.allocate(c.w, c.h, static_cast<int>(c.format));
        auto uploads = glcalls::compressedUploads();
        ASSERT_EQ(uploads.size(), 1u) << c.w << "x" << c.h;
        EXPECT_EQ(uploads[0].imageSize, c.imageSize) << c.w << "x" << c.h;
        EXPECT_EQ(uploads[0].format, c.format) << c.w << "x" << c.h;
    }
}

TEST_F(Texture, OutOfMemoryLeavesNoName)
{
    // The injected failure sits in the call log and not in the texture. It is cleared before the
    // second allocate() on the same object, which must succeed: a failed attempt leaves nothing
    // behind that blocks a retry.
    glcalls::injectOutOfMemory(1);
    ofTexture tex;
    EXPECT_EQ(tex.allocate(16, 16, GL_RGBA), OF_LOAD_OUT_OF_MEMORY);
    EXPECT_FALSE(tex.isAllocated());
    EXPECT_EQ(tex.getTextureData().textureID, 0u);
    glcalls::clearInjections();
    EXPECT_EQ(tex.allocate(16, 16, GL_RGBA), OF_LOAD_OK);
}

TEST_F(Texture, NoNameIsStatusThree)
{
    glcalls::injectNoTextureName(1);
    ofTexture tex;
    EXPECT_EQ(tex.allocate(16, 16, GL_RGBA), OF_LOAD_NO_TEXTURE_NAME);
    EXPECT_FALSE(tex.isAllocated());
    // The checks above are EXPECTs, which go on after a failure, so this line is reached and later
    // tests get their texture names again.
    glcalls::clearInjections();
}

TEST_F(Texture, ClearDeletesTheGlTexture)
{
    ofTexture tex;
    ASSERT_EQ(tex.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    // The name is copied out first, since after clear() the texture no longer reports it and GL
    // could not be asked about it.
    const unsigned name = tex.getTextureData().textureID;
    EXPECT_TRUE(glIsTexture(name));
    tex.clear();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_FALSE(tex.isAllocated());
}

// Guards against a plain substring search, which would find the shortened name inside the listed
// one. The first and last checks depend on the driver the tests run on.
TEST_F(Texture, ExtensionLookupMatchesWholeNames)
{
    EXPECT_TRUE(ofGLHasExtension("GL_OES_texture_npot")) << "Mesa lists it";
    EXPECT_FALSE(ofGLHasExtension("GL_OES_texture_npo"));
    EXPECT_FALSE(ofGLHasExtension(""));
    EXPECT_FALSE(ofGLHasExtension("GL_IMG_texture_compression_pvrtc")) << "Mesa has no PVRTC";
}

// Rects and pictures drawn in turn: texturing is switched only where the kind of draw
// changes, and every cell still shows its own colour (a rect left textured would show the
// picture's green, a picture left untextured the plain white of the GL colour).
TEST_F(Texture, RectsAndPicturesInTurnSwitchTexturingOnlyOnChange)
{
    struct Case {
        const char* draws; // R: a red rect, P: the green picture; one 8-pixel cell each
        int switches;
    };
    // In RPPRRPRP the first R switches texturing off, P on, the next P nothing, R off, the next R
    // nothing, then P on, R off and P on, which makes 6. The first draw counts as well, so a run
    // of one kind still costs 1, and strict alternation costs one switch per cell.
    const Case cases[] = {
        {"RPPRRPRP", 6},
        {"PPPP", 1},
        {"RRRR", 1},
        {"PRPRPRPRPRPRPRPR", 16},
    };
    ofTexture picture;
    ASSERT_EQ(picture.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    const rendertest::Picture green = rendertest::solid(8, 8, 0x00ff00ffu);
    picture.loadData(green.rgba.data(), 8, 8, GL_RGBA);
    for (const Case& c : cases) {
        rendertest::drawingFrame(); // a context made current: nothing remembered
        const std::string draws = c.draws;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            const float x = static_cast<float>(i * 8);
            if (draws[i] == 'R') {
                ofSetHexColor(0xffff0000u);
                ofRect(x, 0, 8, 8);
            } else {
                // White has to be set again, because the red left by a rect would multiply the
                // green picture to black.
                ofSetHexColor(0xffffffffu);
                picture.draw(x, 0, 8, 8);
            }
        }
        EXPECT_EQ(glcalls::texturingCalls(), c.switches) << c.draws;
        glFinish();
        const host::Pixels px = m_window->readPixels();
        // Samples the middle of each 8-pixel cell, x = 4, 12, 20 and so on, away from the borders
        // between neighbours.
        for (std::size_t i = 0; i < draws.size(); ++i)
            EXPECT_EQ(px.at(static_cast<int>(i * 8) + 4, 4), draws[i] == 'R' ? 0xff0000ffu : 0x00ff00ffu)
                << c.draws << " cell " << i;
    }
    ofSetHexColor(0xffffffffu);
}

// Another context may hold texturing either way: after a context is made current the first
// picture switches texturing on even though it was on when this module last set it.
TEST_F(Texture, AContextMadeCurrentIsNotTakenForTheRememberedOne)
{
    ofTexture picture;
    ASSERT_EQ(picture.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    const rendertest::Picture green = rendertest::solid(8, 8, 0x00ff00ffu);
    picture.loadData(green.rgba.data(), 8, 8, GL_RGBA);
    picture.draw(0, 0, 8, 8);
    EXPECT_TRUE(ofGetTexturing());
    // Goes straight to GL, so the module's own record still says on until makeCurrent() drops it.
    glDisable(GL_TEXTURE_2D); // as a freshly made context has it
    m_window->makeCurrent();
    EXPECT_FALSE(ofGetTexturing());
    picture.draw(8, 0, 8, 8);
    glFinish();
    // The second picture covers x 8 to 15. Had the old record been kept, no enable would have been
    // issued and this pixel would be untextured instead of green.
    EXPECT_EQ(m_window->readPixels().at(12, 4), 0x00ff00ffu);
}

// Uploads leave texturing as the drawing set it.
TEST_F(Texture, UploadsLeaveTexturingAlone)
{
    // A plain rect puts texturing into a known state, off, before the count is taken.
    ofRect(0, 0, 1, 1);
    const int before = glcalls::texturingCalls();
    ofTexture picture;
    ASSERT_EQ(picture.allocate(8, 8, GL_RGBA), OF_LOAD_OK);
    const rendertest::Picture green = rendertest::solid(8, 8, 0x00ff00ffu);
    picture.loadData(green.rgba.data(), 8, 8, GL_RGBA);
    EXPECT_EQ(glcalls::texturingCalls(), before);
    // GL is asked as well as the counter, so the state itself is confirmed and not just the number
    // of calls.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

} // namespace
