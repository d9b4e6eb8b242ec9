/*
 * Checks how a screen is fitted to a virtual size: the scale, the letterbox offsets, the way back
 * from screen to virtual coordinates, and nested clips. The metrics are one shared instance, so
 * the fixture resets them before and after its tests to keep sizes from leaking into the next one.
 * The clip test draws into a headless window and reads the pixels back, because a clip shows only
 * in what is drawn.
 */
#include "app/ScreenMetrics.h"

#include "core/events/EventBus.h"
#include "core/events/EventListener.h"
#include "core/events/EventNames.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ScreenMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { metrics.reset(); }
    void TearDown() override { metrics.reset(); }
    ScreenMetrics& metrics = ScreenMetrics::instance();
};

class ResizeCounter : public EventListener {
public:
    ResizeCounter() { listen(kEventScreenResized); }
    ~ResizeCounter() override { unlistenAll(); }
    int heard = 0;
    bool processEvent(Event*) override
    {
        ++heard;
        return false;
    }
};

} // namespace

TEST_F(ScreenMetricsTest, FitScaleAndLetterboxTable)
{
    struct Case {
        std::uint64_t sw, sh, vw, vh;
        float cs;
        float fit;
        std::uint64_t ox, oy;
    };
    // The smaller ratio decides the fit, after the content scale is taken out: 2048 / (1024 * 2)
    // is 1. For 2436 x 1125 the ratios are about 2.14 and 1.758, so the height decides. The
    // content is then 1996.875 wide, cut to 1996, and half of the remaining 440 is the offset 220.
    const Case cases[] = {
        {2048, 1536, 1024, 768, 2.0f, 1.0f, 0, 0},
        {2436, 1125, 1136, 640, 1.0f, 1.7578125f, 220, 0},
        {1024, 1024, 1024, 768, 1.0f, 1.0f, 0, 128},
        {1025, 768, 1024, 768, 1.0f, 1.0f, 0, 0}, // the odd pixel goes to the right
        {1027, 768, 1024, 768, 1.0f, 1.0f, 1, 0},
    };
    for (const Case& c : cases) {
        metrics.reset();
        metrics.setScreenSize(c.sw, c.sh);
        metrics.setVirtualSize(c.vw, c.vh);
        metrics.setContentScale(c.cs);
        EXPECT_FLOAT_EQ(metrics.getFitScale(), c.fit) << c.sw << "x" << c.sh;
        EXPECT_EQ(metrics.getOffsetX(), c.ox) << c.sw << "x" << c.sh;
        EXPECT_EQ(metrics.getOffsetY(), c.oy) << c.sw << "x" << c.sh;
    }
    metrics.reset();
    metrics.setScreenSize(2048, 1536);
    metrics.setVirtualSize(1024, 768);
    metrics.setContentScale(2);
    // Both coordinates are divided by content scale times fit scale, here 2 * 1, and z is not
    // carried over.
    const ofPoint p = metrics.screenToVirtual(ofPoint(1024, 768, 5));
    EXPECT_FLOAT_EQ(p.x, 512);
    EXPECT_FLOAT_EQ(p.y, 384);
    EXPECT_FLOAT_EQ(p.z, 0);
}

// Regression: when float rounding made the content a pixel wider than the usable area, the
// unsigned offset wrapped to about 2^63 and every touch landed far outside the screen.
TEST_F(ScreenMetricsTest, OffsetsDoNotWrapWhenTheContentRoundsWider)
{
    // A float holds 24 significant bits, so 2^24 + 3 becomes 2^24 + 4, one more than the width.
    // The height of four widths keeps the width as the deciding side.
    const std::uint64_t w = (1u << 24) + 3; // the float of this width rounds up
    metrics.setScreenSize(w, w * 4);
    metrics.setVirtualSize(1024, 640);
    const auto content =
        static_cast<std::uint64_t>(metrics.getContentScale() * (metrics.getFitScale() * static_cast<float>(1024)));
    ASSERT_GT(content, w) << "the case no longer rounds wider; the check proves nothing";
    EXPECT_EQ(metrics.getOffsetX(), 0u);
    EXPECT_LE(metrics.getOffsetY(), w * 4);
}

TEST_F(ScreenMetricsTest, OnlyTheSecondScreenSizeIsAnnounced)
{
    // The first size after a reset is silent. The second is announced although it is the same, so
    // the event does not prove that the size changed.
    ResizeCounter counter;
    metrics.setScreenSize(1024, 768);
    EXPECT_EQ(counter.heard, 0);
    metrics.setScreenSize(1024, 768);
    EXPECT_EQ(counter.heard, 1);
}

TEST_F(ScreenMetricsTest, WithoutVirtualSizeNothingIsScaled)
{
    metrics.setScreenSize(800, 600);
    EXPECT_FLOAT_EQ(metrics.getFitScale(), 1.0f);
    EXPECT_EQ(metrics.getOffsetX(), 0u);
    const ofRectangle r = metrics.screenToVirtualRect(ofRectangle(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(r.width, 30);
}

TEST(IntersectRects, OverlapOrEmpty)
{
    const ofRectangle a(0, 0, 100, 100);
    // The overlap runs from the larger left and top to the smaller right and bottom: 50 to 100
    // across and 60 to 100 down.
    const ofRectangle inside = intersectRects(a, ofRectangle(50, 60, 100, 100));
    EXPECT_FLOAT_EQ(inside.x, 50);
    EXPECT_FLOAT_EQ(inside.y, 60);
    EXPECT_FLOAT_EQ(inside.width, 50);
    EXPECT_FLOAT_EQ(inside.height, 40);
    const ofRectangle apart = intersectRects(a, ofRectangle(200, 0, 10, 10));
    EXPECT_FLOAT_EQ(apart.x, 0);
    EXPECT_FLOAT_EQ(apart.width, 0);
    EXPECT_FLOAT_EQ(apart.height, 0);
}

// Nested clips draw only in their overlap, in letterboxed screen pixels.
TEST_F(ScreenMetricsTest, NestedClipsDrawOnlyInTheirIntersection)
{
    host::WindowOptions options;
    options.width = 128;
    options.height = 96;
    options.headless = true;
    auto window = host::HostWindow::create(options);
    ASSERT_NE(window, nullptr);
    // Drawing and reading back need a current context, so this comes before the pixel frame
    // begins.
    window->makeCurrent();
    testsupport::beginPixelFrame(128, 96);

    // Virtual 64x64 on a 128x96 screen: fit scale 1.5, offset x 16.
    metrics.setScreenSize(128, 96);
    metrics.setVirtualSize(64, 64);
    metrics.pushClip(ofRectangle(0, 0, 40, 40));   // screen 16..76, 0..60
    metrics.pushClip(ofRectangle(20, 20, 40, 40)); // screen 46..106, 30..90
    ofSetColor(255, 255, 255, 255);
    ofRect(0, 0, 128, 96);
    metrics.popClip();
    ofRect(0, 0, 0, 0);
    const host::Pixels pixels = window->readPixels();
    // The clips overlap in 46..76 by 30..60 on the screen, which holds this point. The shift drops
    // the lowest byte from the comparison.
    EXPECT_EQ(pixels.at(60, 45) >> 8, 0xFFFFFFu); // in both
    EXPECT_EQ(pixels.at(30, 20) >> 8, 0x000000u); // only in the outer
    EXPECT_EQ(pixels.at(90, 80) >> 8, 0x000000u); // only in the inner
    EXPECT_EQ(pixels.at(120, 5) >> 8, 0x000000u); // in neither
    ofRectangle after;
    EXPECT_FALSE(ofGetClipRect(after)); // one pop ends all clipping
}
