/*
 * Draws the debug panel into a headless GL window and reads the pixels back, then checks which
 * lines it draws and how it scrolls. The fixture needs a GL context and skips its tests where
 * there is none; otherwise it loads two fonts and supplies a small dialog template. Screen
 * coordinates in the tests are virtual ones and are scaled by a quarter only when pixels are read.
 * A drag moves the listing at once, and after the release it glides on with each update.
 */
#include "OptionsFixture.h"

#include "linux/HostWindow.h"
#include "render/FontTestSupport.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "screens/options/MessageBoxDebugCheat.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>

#include <cmath>
#include <memory>

using namespace screentest;

namespace {

// The 1024 x 768 virtual screen drawn at a quarter: 256 x 192 pixels.
constexpr int kWidth = 256;
// 768 x 0.25. A change of kScale needs both sizes changed with it.
constexpr int kHeight = 192;
constexpr float kScale = 0.25f;

class DebugPanelDrawing : public OptionsFixture {
protected:
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // Everything below needs the context, so the window comes first and is made current before
        // the fonts are loaded.
        m_window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        m_window->makeCurrent();
        widgets.contentScale = kScale;
        ScalingImage::setContentScaleSource([] { return kScale; });
        ASSERT_NE(fonts.loadFont("Small", fonttest::fontFile(), 14, 18, mapper.table), nullptr);
        ASSERT_NE(fonts.loadFont("Title", fonttest::fontFile(), 30, 38, mapper.table), nullptr);
        // The manager is a member of this fixture, so TearDown takes the global pointer back
        // before the member is destroyed.
        FontManager::setInstance(&fonts);
        // The template with its close button somewhere else than the corner.
        device->setFile(application.aspectPath("panel_test.xml"),
                        R"(<Dialog name="panel" x="0" y="0" width="1024" height="768">
                             <Button name="close" x="10" y="300" width="60" height="60">
                               <RectWidget name="plate" width="60" height="60" color="FFB03030" />
                             </Button>
                           </Dialog>)");
    }
    void TearDown() override
    {
        FontManager::setInstance(nullptr);
        // The scale source is global as well and would make later tests draw at a quarter.
        ScalingImage::setContentScaleSource(nullptr);
        OptionsFixture::TearDown();
    }

    host::Pixels frame(Widget& panel)
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        // A red ground, so that the panel's black shows.
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ofEnableAlphaBlending();
        panel.draw();
        // Waits until the drawing is done before the pixels are read.
        glFinish();
        return m_window->readPixels();
    }
    static std::uint32_t rgb(const host::Pixels& pixels, float vx, float vy)
    {
        // Scales the virtual point to a pixel and drops the lowest byte, which leaves RRGGBB. The
        // virtual point 1000, 30 reads pixel 250, 7.
        return pixels.at(static_cast<int>(vx * kScale), static_cast<int>(vy * kScale)) >> 8;
    }
    // Pixels of the virtual rectangle brighter than mid grey.
    static int brightPixels(const host::Pixels& pixels, const ofRectangle& area)
    {
        // After the shift the low byte is blue. The red ground has 0 there and the plate 0x30,
        // both below 0x80, so neither is counted, while white text is.
        int count = 0;
        for (int y = static_cast<int>(area.y * kScale); y < static_cast<int>((area.y + area.height) * kScale); ++y)
            for (int x = static_cast<int>(area.x * kScale); x < static_cast<int>((area.x + area.width) * kScale); ++x)
                count += ((pixels.at(x, y) >> 8) & 0xFF) > 0x80 ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the window and its context outlive the fonts, and
    // the mapper outlives the manager that was given its table.
    std::unique_ptr<host::HostWindow> m_window;
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
};

TEST_F(DebugPanelDrawing, BlackListingWithTheCloseButtonAtTopRight)
{
    MessageBoxDebugCheat panel("panel_test.xml");
    panel.onShow();
    panel.update(ZTime::zero);
    Widget* close = panel.findChild("close", true);
    ASSERT_NE(close, nullptr);
    // The template has the button at 10, 300. The panel itself moves it to the right edge, 1024 -
    // 60 = 964, and to the top.
    EXPECT_EQ(close->getRect(), ofRectangle(964, 0, 60, 60));
    const host::Pixels pixels = frame(panel);
    EXPECT_EQ(rgb(pixels, 1000, 30), 0xB03030u);
    EXPECT_EQ(rgb(pixels, 900, 700), 0x000000u);
    // The facts line and the first keys are written in white at the top left.
    EXPECT_GT(brightPixels(pixels, ofRectangle(0, 0, 500, 80)), 20);
    panel.onHide();
}

TEST_F(DebugPanelDrawing, OnlyLinesInsideTheUsableHeightAreDrawnAndValuesAreRead)
{
    // Small enough to cut the listing after a few lines, so the test can count what is left.
    fakes.usableHeight = 200.0f;
    MessageBoxDebugCheat panel("panel_test.xml");
    panel.onShow();
    (void)frame(panel);
    const auto lines = panel.getDrawnLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].second, panel.getInfoText());
    // Lines from y 20 to 180: nine keys after the facts line.
    EXPECT_EQ(lines.size(), 10u);
    for (const auto& [y, text] : lines) {
        // The lower bound is -20 and not 0, so a line that is only partly above the top may still
        // be drawn.
        EXPECT_GT(y, -20.0f);
        EXPECT_LT(y, 200.0f);
    }

    // Scrolled: the lines above -20 go as well.
    panel.touchDown(ofPoint(500, 500));
    // A drag of -70 with the finger still down: the frame must already use the drag offset, before
    // the release adds it to the scroll offset.
    panel.touchMoved(ofPoint(500, 430));
    (void)frame(panel);
    for (const auto& [y, text] : panel.getDrawnLines())
        if (text != panel.getInfoText())
            EXPECT_GT(y, -20.0f) << text;
    panel.touchUp(ofPoint(500, 430));

    // A value changed while the panel is up shows in the next frame.
    const std::string key = "options_voice";
    config().setString(key, "changed-now");
    // High enough that no key is cut off at the bottom. The drag of +70 below takes back the -70
    // from before, and as no update runs in between, the glide cannot move the listing.
    fakes.usableHeight = 100000.0f;
    panel.touchDown(ofPoint(500, 500));
    panel.touchMoved(ofPoint(500, 570));
    panel.touchUp(ofPoint(500, 570));
    (void)frame(panel);
    bool found = false;
    for (const auto& [y, text] : panel.getDrawnLines())
        found = found || text == key + " = changed-now";
    EXPECT_TRUE(found);
    panel.onHide();
}

TEST_F(DebugPanelDrawing, AFlingDecaysFrameByFrame)
{
    MessageBoxDebugCheat panel("panel_test.xml");
    panel.onShow();
    panel.touchDown(ofPoint(100, 100));
    panel.touchMoved(ofPoint(100, 80));
    panel.touchMoved(ofPoint(100, 60));
    // The drag offset is the whole way, 100 to 60. The velocity is the last move alone, 80 to 60.
    EXPECT_EQ(panel.getDragOffset(), ofPoint(0, -40));
    EXPECT_EQ(panel.getVelocity(), ofPoint(0, -20));
    // While the finger is down nothing glides.
    panel.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(panel.getScrollOffset(), ofPoint());
    panel.touchUp(ofPoint(100, 60));
    // The release moves the drag into the scroll offset and clears it, so the listing does not
    // jump. The velocity is kept for the glide.
    EXPECT_EQ(panel.getScrollOffset(), ofPoint(0, -40));
    EXPECT_EQ(panel.getDragOffset(), ofPoint());

    double velocity = -20.0;
    double scroll = -40.0;
    // Uneven frame times show that the decay depends on the time passed and not on the number of
    // frames.
    for (double dt : {16.0, 16.0, 33.0, 100.0}) {
        // The velocity is reduced first and the reduced value moves the listing. For the first 16
        // ms k is 1 / 1.16, so the velocity goes from -20 to about -17.24 and the scroll offset
        // from -40 to about -53.79.
        const double k = 1.0 / (dt * 1.0 * 0.01 + 1.0);
        velocity *= k;
        scroll += velocity * dt * 0.05;
        panel.update(ZTime::fromMilliseconds(dt));
        EXPECT_NEAR(panel.getVelocity().y, velocity, 1e-3);
        EXPECT_NEAR(panel.getScrollOffset().y, scroll, 1e-3);
    }
    EXPECT_GT(std::abs(velocity), 0.0);
    // After the four steps about 5.59 is left of 20: it has slowed down clearly but has not
    // stopped.
    EXPECT_LT(std::abs(velocity), 10.0);
    panel.onHide();
}

} // namespace
