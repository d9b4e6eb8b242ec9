/*
 * Draws small widget trees into a real frame and checks the pixels that come out, so transforms,
 * content scale, visibility, colour multiplication, clipping and blending are judged by their
 * visible result. A test builds its tree with addRect and addBox, draws from the root and samples
 * single pixels through rgb. Sample points lie a little inside or outside an expected edge, so
 * that rounding at the edge does not decide the result. Some tests also check that drawing leaves
 * the global style, clip and blend state as it was.
 */
#include "RenderTestSupport.h"

#include "render/gl/ofGraphics.h"
#include "render/widgets/RectWidget.h"
#include "render/widgets/Widget.h"
#include "support/FakeWidgetServices.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Frames of 128 by 128 pixels, one virtual unit per pixel unless a test sets a content scale.
class WidgetDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = rendertest::drawingFrame();
        // A fatal failure here makes gtest skip the test body, so rgb never reads through a null
        // window.
        ASSERT_NE(window, nullptr);
        ofEnableAlphaBlending();
        root.setRect({0, 0, 128, 128});
    }

    // Colours are 0xAARRGGBB. The parent owns the widget; the returned pointer is borrowed and
    // must not be used once the parent has destroyed the child.
    static RectWidget* addRect(Widget& parent, ofRectangle rect, std::uint32_t color, int z = Widget::kDefaultZ)
    {
        auto widget = std::make_unique<RectWidget>();
        widget->setRect(rect);
        widget->setColor(color);
        return static_cast<RectWidget*>(parent.addOwnedChild(std::move(widget), z));
    }
    static Widget* addBox(Widget& parent, ofRectangle rect, int z = Widget::kDefaultZ)
    {
        auto widget = std::make_unique<Widget>();
        widget->setRect(rect);
        return parent.addOwnedChild(std::move(widget), z);
    }

    // 0xRRGGBB of the pixel (alpha dropped).
    std::uint32_t rgb(int x, int y) const
    {
        // glFinish waits for the queued drawing before the pixels are read. Pixels hold alpha in
        // the low byte and widget colours in the top byte: opaque red reads as 0xFF0000FF but is
        // set as 0xFFFF0000.
        glFinish();
        return window->readPixels().at(x, y) >> 8;
    }
    // Shift 16 picks red, 8 green and 0 blue: channel(0xFF8000, 8) is 0x80.
    static int channel(std::uint32_t rgbValue, int shift) { return static_cast<int>((rgbValue >> shift) & 0xff); }

    host::HostWindow* window = nullptr;
    // Declared before root and so destroyed after it: the services outlive the whole tree.
    testsupport::FakeWidgetServices services;
    Widget root;
};

TEST_F(WidgetDraw, RectWidgetShowsItsColourWhereItsTransformPutsIt)
{
    RectWidget* rect = addRect(root, {10, 20, 20, 10}, 0xFFFF0000u);
    rect->setScale(2.0f); // about its centre (20, 25): covers x 0..40, y 15..35
    root.draw();
    EXPECT_EQ(rgb(2, 17), 0xFF0000u);
    EXPECT_EQ(rgb(38, 33), 0xFF0000u);
    EXPECT_EQ(rgb(45, 20), 0x000000u);
    EXPECT_EQ(rgb(20, 12), 0x000000u);
}

TEST_F(WidgetDraw, ContentScaleMultipliesTranslationsAndSizes)
{
    services.contentScale = 2.0f;
    // At scale 2 the rectangle covers pixels 20..40 both ways. White space at (15, 15) shows that
    // the position was scaled, and green at (38, 38) that the size was.
    addRect(root, {10, 10, 10, 10}, 0xFF00FF00u);
    root.draw();
    EXPECT_EQ(rgb(21, 21), 0x00FF00u);
    EXPECT_EQ(rgb(38, 38), 0x00FF00u);
    EXPECT_EQ(rgb(42, 30), 0x000000u);
    EXPECT_EQ(rgb(15, 15), 0x000000u);
}

TEST_F(WidgetDraw, HiddenWidgetDrawsNoChildren)
{
    Widget* parent = addBox(root, {0, 0, 64, 64});
    addRect(*parent, {0, 0, 64, 64}, 0xFFFFFFFFu);
    parent->setVisible(false);
    root.draw();
    EXPECT_EQ(rgb(30, 30), 0x000000u);
    parent->setVisible(true);
    // Visibility is switched back on first, so that the condition flag alone must stop the second
    // draw.
    parent->setConditionVisible(false);
    root.draw();
    EXPECT_EQ(rgb(30, 30), 0x000000u);
}

TEST_F(WidgetDraw, ColoursMultiplyDownTheTree)
{
    Widget* translucent = addBox(root, {0, 0, 64, 64});
    // Opacity multiplies: 128 * 128 / 255 is about 64, which is also the red that white leaves on
    // black.
    translucent->setColor(0x80FFFFFFu);
    addRect(*translucent, {0, 0, 64, 64}, 0x80FFFFFFu);

    Widget* tinted = addBox(root, {64, 0, 64, 64});
    // Grey times red keeps half the red and no green: 255 * 128 / 255 = 128.
    tinted->setColor(0xFF808080u);
    addRect(*tinted, {0, 0, 64, 64}, 0xFFFF0000u);

    addRect(root, {0, 64, 64, 64}, 0x80000000u); // darkens nothing on black, shows it draws
    root.draw();
    EXPECT_NEAR(channel(rgb(30, 30), 16), 64, 3) << "two halves of opacity give a quarter";
    EXPECT_NEAR(channel(rgb(90, 30), 16), 128, 3);
    EXPECT_EQ(channel(rgb(90, 30), 8), 0);
    EXPECT_EQ(ofGetStyle().colorMultiplier, ofColor(1.0f, 1.0f, 1.0f, 1.0f)) << "every multiplier popped";
}

TEST_F(WidgetDraw, HalfBlackRectangleDarkensWhatIsBeneath)
{
    addRect(root, {0, 0, 128, 128}, 0xFFFFFFFFu, 0);
    // The higher z draws this on top. White keeps 1 - 128/255 of its value, so 255 becomes 127.
    addRect(root, {0, 0, 64, 128}, 0x80000000u, 10);
    root.draw();
    EXPECT_NEAR(channel(rgb(30, 30), 16), 127, 3);
    EXPECT_EQ(rgb(100, 30), 0xFFFFFFu);
}

TEST_F(WidgetDraw, ClipToBoundsAndEscapeWithClipOff)
{
    Widget* clipped = addBox(root, {20, 20, 40, 40});
    clipped->setClipMode(Widget::kClipBounds);
    // Covers 0..100 in the frame while the clip is 20..60, so (10, 10) and (70, 40) would be red
    // without the clip.
    addRect(*clipped, {-20, -20, 100, 100}, 0xFFFF0000u, 10);
    Widget* escape = addBox(*clipped, {0, 0, 10, 10}, 20);
    escape->setClipMode(Widget::kClipOff);
    addRect(*escape, {60, 60, 20, 20}, 0xFF00FF00u);      // at 80..100 in the frame
    // In the frame this covers x 20..120 and y 80..120, wholly below the clip's lower edge at 60.
    // Blue at (30, 90) would mean that the clip was not put back after the escape.
    addRect(*clipped, {0, 60, 100, 40}, 0xFF0000FFu, 30); // after the escape: clipped again

    root.draw();
    EXPECT_EQ(rgb(30, 30), 0xFF0000u);
    EXPECT_EQ(rgb(10, 10), 0x000000u);
    EXPECT_EQ(rgb(70, 40), 0x000000u);
    EXPECT_EQ(rgb(90, 90), 0x00FF00u) << "clip 0 draws outside the parent's clip";
    EXPECT_EQ(rgb(30, 90), 0x000000u) << "the next sibling is clipped again";
    EXPECT_EQ(rgb(30, 55), 0xFF0000u);
    ofRectangle afterwards;
    EXPECT_FALSE(ofGetClipRect(afterwards)) << "the clip state is back as it was";
}

TEST_F(WidgetDraw, ClipRectScreenAndRotatedBounds)
{
    Widget* windowed = addBox(root, {0, 0, 64, 64});
    windowed->setClipMode(Widget::kClipRect);
    // The widget sits at the origin, so the clip covers 10..30 in the frame; (35, 20) is inside
    // the white child but outside the clip.
    windowed->setClipRect({10, 10, 20, 20});
    addRect(*windowed, {0, 0, 64, 64}, 0xFFFFFFFFu);

    // Only 10 units wide, but its child reaches 124. A clip to its bounds would leave (120, 120)
    // black.
    Widget* screen = addBox(root, {64, 64, 10, 10});
    screen->setClipMode(Widget::kClipScreen);
    addRect(*screen, {0, 0, 60, 60}, 0xFF00FF00u);

    root.draw();
    EXPECT_EQ(rgb(15, 15), 0xFFFFFFu);
    EXPECT_EQ(rgb(5, 5), 0x000000u);
    EXPECT_EQ(rgb(35, 20), 0x000000u);
    EXPECT_EQ(rgb(120, 120), 0x00FF00u) << "the whole virtual screen";
    EXPECT_EQ(services.clipPushes, 2);

    // A turned widget clips to the bounding box of its bounds in the world.
    ofPushStyle();
    rendertest::drawingFrame();
    ofEnableAlphaBlending();
    Widget turnedRoot;
    turnedRoot.setRect({0, 0, 128, 128});
    Widget* turned = addBox(turnedRoot, {44, 44, 40, 40});
    turned->setRotation(Angle::fromDegrees(45));
    turned->setClipMode(Widget::kClipBounds);
    // Large enough to cover the whole bounding box, so the clip alone limits the white. The box
    // begins at y 64 - 28 = 36; an unturned clip would begin at 44 and leave (64, 38) black.
    addRect(*turned, {-100, -100, 300, 300}, 0xFFFFFFFFu);
    turnedRoot.draw();
    // The box of a 40-unit square turned 45° about (64, 64) reaches about 28 units out.
    EXPECT_EQ(rgb(64, 38), 0xFFFFFFu);
    EXPECT_EQ(rgb(64, 30), 0x000000u);
    ofPopStyle();
}

TEST_F(WidgetDraw, NestedAdditiveWidgetRestoresItsParentsBlending)
{
    addRect(root, {0, 0, 128, 128}, 0xFF404040u, 0);
    Widget* glow = addBox(root, {0, 0, 128, 128}, 10);
    glow->setAdditiveBlending(true);
    RectWidget* spark = addRect(*glow, {100, 100, 20, 20}, 0xFFFFFFFFu, 10);
    // A nested additive widget has to put back the mode it found, which is still additive because
    // of glow, and not plain alpha blending.
    spark->setAdditiveBlending(true);
    addRect(*glow, {0, 0, 64, 64}, 0x80FFFFFFu, 20); // drawn after the nested additive child

    root.draw();
    // Additive: 0x40 + 0x80 = 0xC0; plain alpha blending would give about 0x9F.
    EXPECT_NEAR(channel(rgb(30, 30), 16), 0xC0, 3);

    GLint dst = 0;
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA) << "alpha blending is back after the outer widget";
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Restoring the blend factors is not enough: a draw that starts with blending disabled must
    // also end with it disabled.
    glDisable(GL_BLEND);
    root.draw();
    EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "no blending before, none after";
    ofEnableAlphaBlending();
}

} // namespace
