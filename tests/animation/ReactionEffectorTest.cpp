/*
 * Checks two reaction effects: a white flash that fades over the screen, and a flight that carries
 * one or two widgets through a random middle point to the centre of a target. The flash is drawn
 * in a headless window and judged by its pixels, so those tests are skipped without a GL context.
 * The flights need no window; they compare widget positions with samples of the paths, under a
 * fixed random seed.
 */
#include "AnimationTestSupport.h"

#include "animation/ReactionEffectors.h"
#include "core/time/Random.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace {

constexpr int kSize = 64;

// The whole 64 x 64 window is the usable screen.
class SmallScreen : public WidgetServices {
public:
    // Registers itself for its lifetime. The destructor sets null and does not restore an earlier
    // service, so two must not overlap.
    SmallScreen() { setWidgetServices(this); }
    ~SmallScreen() override { setWidgetServices(nullptr); }
    float getContentScale() override { return 1.0f; }
    float getVirtualWidth() override { return kSize; }
    float getVirtualHeight() override { return kSize; }
};

class Flash : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = testsupport::makeHeadlessWindow(kSize, kSize);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        m_window->makeCurrent();
    }

    host::Pixels drawn(FlashEffector& flash)
    {
        testsupport::beginPixelFrame(kSize, kSize);
        // The flash fades through its alpha; without blending it would overwrite the frame at full
        // strength.
        ofEnableAlphaBlending();
        flash.draw();
        glFinish();
        return m_window->readPixels();
    }

    SmallScreen m_screen;
    std::unique_ptr<host::HostWindow> m_window;
};

TEST_F(Flash, HalfWayThroughAHalfSecondFlashCoversTheScreenAtAlpha127)
{
    FlashEffector flash(ZTime::fromSeconds(0.5));
    flash.update(ZTime::fromSeconds(0.25));
    EXPECT_FLOAT_EQ(flash.getValue(), 0.5f);
    EXPECT_EQ(flash.getArea(), ofRectangle(0, 0, kSize, kSize));
    const host::Pixels pixels = drawn(flash);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{kSize - 1, kSize - 1}, std::pair{32, 20}}) {
        // The top byte is red and the next one green. Half of 255 in white over black gives about
        // 127 in both, and equal bytes mean the flash is grey, not tinted.
        const std::uint32_t p = pixels.at(x, y);
        EXPECT_NEAR(static_cast<int>(p >> 24), 127, 1) << x << "," << y;
        EXPECT_EQ(p >> 24, (p >> 16) & 0xff);
    }
    EXPECT_FALSE(flash.isFinished());
    flash.update(ZTime::fromSeconds(0.25));
    EXPECT_TRUE(flash.isFinished());
    EXPECT_EQ(drawn(flash).at(32, 32) >> 8, 0x000000u); // value 1: alpha 0
}

TEST(ReactionFlight, ANullSecondWidgetMovesTheFirstOnly)
{
    // A fixed seed makes the random middle point the same in each run.
    Random::seed(3);
    Widget first("first");
    first.setRect(ofRectangle(0, 0, 20, 20));
    ElementsReactionEffector flight(ZTime::zero, ZTime::fromSeconds(1), &first, nullptr, ofRectangle(100, 100, 40, 40));
    flight.update(ZTime::fromSeconds(0.5));
    const ofPoint middle = flight.firstPath().sampleAt(0.5f);
    EXPECT_EQ(first.getPosition(), middle);
    // The middle point is picked inside the target, from 100 up to but not including 140.
    EXPECT_GE(middle.x, 100.0f);
    EXPECT_LT(middle.x, 140.0f);
    flight.update(ZTime::fromSeconds(0.5));
    EXPECT_TRUE(flight.isFinished());
    // The flight ends at the centre of the target, 100 + 40 / 2 = 120.
    EXPECT_NEAR(first.getPosition().x, 120.0f, 1.0f);
    EXPECT_NEAR(first.getPosition().y, 120.0f, 1.0f);
    flight.draw(); // the null second is skipped
}

TEST(ReactionFlight, EqualFlightsTakeDifferentMiddlePoints)
{
    Random::seed(5);
    Widget a("a"), b("b");
    a.setRect(ofRectangle(0, 0, 10, 10));
    b.setRect(ofRectangle(200, 0, 10, 10));
    const ofRectangle target(50, 50, 100, 100);
    ElementsReactionEffector one(ZTime::zero, ZTime::fromSeconds(1), &a, &b, target);
    ElementsReactionEffector two(ZTime::zero, ZTime::fromSeconds(1), &a, &b, target);
    // Each path draws its own middle point, so equal arguments still give different flights, and
    // the two widgets of one flight part as well.
    EXPECT_NE(one.firstPath().sampleAt(0.5f), two.firstPath().sampleAt(0.5f));
    EXPECT_NE(one.firstPath().sampleAt(0.5f), one.secondPath().sampleAt(0.5f));
    // Paths start at the centre of a widget, not its corner: a 10 x 10 widget at (200, 0) starts
    // from (205, 5).
    EXPECT_EQ(one.firstPath().sampleAt(0.0f), ofPoint(5, 5));
    EXPECT_EQ(one.secondPath().sampleAt(0.0f), ofPoint(205, 5));
}

} // namespace
