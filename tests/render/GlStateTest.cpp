/*
 * Checks the drawing-state calls of ofGraphics.h against two sources: the values the module keeps
 * itself (style, clip rectangle) and GL, read back by query or as pixels. The fixture gives each
 * test a fresh frame and an emptied call log. Hex colours passed in carry alpha in the top byte,
 * while pixels read back carry red there and alpha in the lowest byte. The style is reached
 * through free functions and outlives the fixture, so several tests end by setting white or a
 * default style again.
 */
#include "GlCallLog.h"
#include "RenderTestSupport.h"
#include "render/gl/ofGraphics.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

class GlState : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = rendertest::freshFrame();
        ASSERT_NE(m_window, nullptr);
        // Comes after freshFrame so that anything drawn while preparing the frame is not counted;
        // the clipped-rectangle test expects exactly one draw.
        glcalls::reset();
    }

    // GL reports components from 0 to 1, while ofGetStyle().color holds 0 to 255, so comparisons
    // divide by 255.
    static ofColor glColor()
    {
        GLfloat c[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, c);
        return {c[0], c[1], c[2], c[3]};
    }

    host::HostWindow* m_window = nullptr;
};

struct ColorCase {
    const char* what;
    int r, g, b, a;
    ofColor stored;
};

TEST_F(GlState, SetColorClampsAndStoresComponents)
{
    const ColorCase cases[] = {
        {"in range", 10, 20, 30, 40, {10, 20, 30, 40}},
        {"clamped both ways", 300, -5, 128, 255, {255, 0, 128, 255}},
        {"zero", 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ofSetColor(c.r, c.g, c.b, c.a);
        EXPECT_EQ(ofGetStyle().color, c.stored) << c.what;
        const ofColor gl = glColor();
        EXPECT_NEAR(gl.r, c.stored.r / 255.0f, 1e-4) << c.what;
        EXPECT_NEAR(gl.a, c.stored.a / 255.0f, 1e-4) << c.what;
    }
}

TEST_F(GlState, HexColorHasAlphaInTheTopByte)
{
    ofSetHexColor(0x80ff0000u);
    EXPECT_EQ(ofGetStyle().color, ofColor(255, 0, 0, 128));
    ofSetHexColor(0x00ff0000u);
    EXPECT_EQ(ofGetStyle().color, ofColor(255, 0, 0, 0)) << "no alpha byte: transparent";
    ofSetHexColor(0xffffffffu);
}

TEST_F(GlState, ColorMultipliersNestAndPop)
{
    // 0x80 is 128, and 128 / 255 is about 0.502; two nested multipliers give about 0.252, inside
    // the 0.005 tolerance.
    ofPushColorMultiplier(0x80ffffffu);
    ofPushColorMultiplier(0x80ffffffu);
    EXPECT_NEAR(ofGetStyle().colorMultiplier.a, 0.25f, 0.005f);
    ofSetHexColor(0xffffffffu);
    EXPECT_NEAR(glColor().a, 0.25f, 0.005f);

    // Drawn white over black with blending, the pixel shows a quarter of white.
    ofEnableAlphaBlending();
    ofRect(0, 0, 16, 16);
    glFinish();
    // Red sits in the top byte of a pixel, so the shift by 24 reads it: 0.252 * 255 is about 64.
    const std::uint32_t px = m_window->readPixels().at(8, 8);
    EXPECT_NEAR(static_cast<int>(px >> 24), 64, 2);

    ofPopColorMultiplier();
    ofPopColorMultiplier();
    EXPECT_FLOAT_EQ(ofGetStyle().colorMultiplier.a, 1.0f);
    EXPECT_NEAR(glColor().a, 1.0f, 1e-4) << "popping sets the GL colour again";
    ofPopColorMultiplier();
    EXPECT_FLOAT_EQ(ofGetStyle().colorMultiplier.a, 1.0f) << "empty stack: no change";
    ofSetStyle(ofStyle{});
}

TEST_F(GlState, MultiplierTakesEffectWithTheNextColourCall)
{
    ofSetHexColor(0xffffffffu);
    // The push alone leaves GL's colour as it was; green drops to 0 when a colour is set again.
    ofPushColorMultiplier(255, 0, 255, 255);
    EXPECT_NEAR(glColor().g, 1.0f, 1e-4);
    ofSetHexColor(0xffffffffu);
    EXPECT_NEAR(glColor().g, 0.0f, 1e-4);
    ofPopColorMultiplier();
}

TEST_F(GlState, StyleHistoryKeepsTheNewest32)
{
    // Of the 40 pushed styles, reds 0 to 7 fall out and 8 to 39 stay, which is what the 32 pops
    // below read back, newest first.
    for (int i = 0; i < 40; ++i) {
        ofSetColor(i, 0, 0, 255);
        ofPushStyle();
    }
    for (int i = 39; i >= 8; --i) {
        ofPopStyle();
        EXPECT_EQ(ofGetStyle().color.r, static_cast<float>(i));
    }
    // 200 is a red that no push stored, so a pop that still restored something would show.
    ofSetColor(200, 0, 0, 255);
    ofPopStyle();
    EXPECT_EQ(ofGetStyle().color.r, 200.0f) << "the 33rd pop finds nothing";
}

TEST_F(GlState, PoppedAdditiveStyleComesBackAsAlphaBlending)
{
    ofEnableAdditiveBlending();
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(dst, GL_ONE);
    // The saved style records that blending was on, not which kind, so the pop brings back the
    // alpha factor instead of GL_ONE.
    ofPushStyle();
    ofSetStyle(ofStyle{});
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    ofPopStyle();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(ofGetStyle().blending);
    ofSetStyle(ofStyle{});
}

TEST_F(GlState, ClipRectSetsAScissorBoxFromTheBottom)
{
    // GL measures the scissor box from the bottom edge: 480 - 20 - 50 = 410.
    ofSetClipRect({10, 20, 100, 50}, 480);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 410);
    EXPECT_EQ(box[2], 100);
    EXPECT_EQ(box[3], 50);
    ofRectangle r;
    ASSERT_TRUE(ofGetClipRect(r));
    EXPECT_EQ(r, ofRectangle(10, 20, 100, 50));
    ofDisableClip();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // Without clipping the query answers false and leaves its argument alone, so callers must look
    // at the result first.
    ofRectangle untouched(1, 2, 3, 4);
    EXPECT_FALSE(ofGetClipRect(untouched));
    EXPECT_EQ(untouched, ofRectangle(1, 2, 3, 4));
}

TEST_F(GlState, ClipStackRestoresTheSavedState)
{
    ofPushClip();
    ofSetClipRect({0, 0, 10, 10}, 128);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    ofPopClip();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST)) << "clipping was off before the push";

    ofSetClipRect({4, 4, 20, 20}, 128);
    ofPushClip();
    ofSetClipRect({0, 0, 2, 2}, 128);
    ofPopClip();
    ofRectangle r;
    ASSERT_TRUE(ofGetClipRect(r));
    EXPECT_EQ(r, ofRectangle(4, 4, 20, 20));
    ofDisableClip();
    ofPopClip(); // empty stack
    EXPECT_FALSE(ofGetClipRect(r));
}

TEST_F(GlState, ClippedRectDrawsOnlyInsideTheBox)
{
    ofSetHexColor(0xffffffffu);
    // The box covers pixels 10 to 29 on both axes; (5, 5) and (35, 15) lie inside the 64-pixel
    // rectangle but outside the box, and keep the black background.
    ofSetClipRect({10, 10, 20, 20}, rendertest::kWindowSize);
    ofRect(0, 0, 64, 64);
    ofDisableClip();
    glFinish();
    host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(15, 15), 0xffffffffu);
    EXPECT_EQ(px.at(5, 5), 0x000000ffu);
    EXPECT_EQ(px.at(35, 15), 0x000000ffu);
    ASSERT_EQ(glcalls::draws().size(), 1u);
    EXPECT_EQ(glcalls::draws()[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
    EXPECT_EQ(glcalls::draws()[0].count, 4);
}

TEST_F(GlState, MatrixCallsMoveTheRect)
{
    ofSetHexColor(0xff00ff00u);
    ofPushMatrix();
    // The scale applies inside the translation, so the 5-pixel square covers x 40 to 49 and y 30
    // to 39; (51, 41) is just past it.
    ofTranslate(40, 30);
    ofScale(2, 2);
    ofRect(0, 0, 5, 5);
    ofPopMatrix();
    ofRect(0, 0, 2, 2);
    glFinish();
    host::Pixels px = m_window->readPixels();
    EXPECT_EQ(px.at(45, 35), 0x00ff00ffu);
    EXPECT_EQ(px.at(51, 41), 0x000000ffu);
    EXPECT_EQ(px.at(1, 1), 0x00ff00ffu) << "the pop restored the identity";
    ofSetHexColor(0xffffffffu);
}

TEST_F(GlState, BackgroundDefaults)
{
    EXPECT_TRUE(ofbClearBg());
    const float* bg = ofGetBackground();
    EXPECT_EQ(bg[0], 0.0f);
    EXPECT_EQ(bg[3], 0.0f);
}

} // namespace
