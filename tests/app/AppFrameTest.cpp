#include "app/AppFrame.h"

#include "animation/particles/ParticleEffect.h"
#include "animation/particles/ParticleRenderer.h"
#include "app/ScreenMetrics.h"
#include "core/app/Application.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "support/FakeDevice.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills its rectangle with one colour and counts its updates and touches.
class Patch : public Widget {
public:
    Patch(const std::string& name, unsigned rgb, const ofRectangle& rect) : Widget(name), m_rgb(rgb)
    {
        setRect(rect);
    }
    void drawContent() override
    {
        ofSetColor((m_rgb >> 16) & 0xff, (m_rgb >> 8) & 0xff, m_rgb & 0xff, 255);
        ofRect(0, 0, getRect().width, getRect().height);
    }
    void update(const ZTime& dt) override
    {
        ++updates;
        Widget::update(dt);
    }
    bool touchDown(const ofPoint& point) override
    {
        ++downs;
        last = point;
        return Widget::touchDown(point);
    }
    int updates = 0;
    int downs = 0;
    ofPoint last;

private:
    unsigned m_rgb;
};

class AppFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::WindowOptions options;
        options.width = 128;
        options.height = 96;
        options.headless = true;
        window = host::HostWindow::create(options);
        ASSERT_NE(window, nullptr);
        window->makeCurrent();
        glViewport(0, 0, 128, 96);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, 128, 96, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        metrics.reset();
        // Virtual 64x64 on 128x96: fit scale 1.5, letterbox offset 16 on the left.
        metrics.setScreenSize(128, 96);
        metrics.setVirtualSize(64, 64);
    }
    void TearDown() override { metrics.reset(); }

    ScreenMetrics& metrics = ScreenMetrics::instance();
    std::unique_ptr<host::HostWindow> window;
    Application app;
    AppFrame frame{app, false};
};

} // namespace

// Screens first, the root widget's dialogs over them, both through the letterbox transform.
TEST_F(AppFrameTest, DrawsTheScreenThenTheRootInTheLetterbox)
{
    Patch screen("screen", 0xFF0000, ofRectangle(0, 0, 64, 64));
    Patch dialog("dialog", 0x00FF00, ofRectangle(16, 16, 32, 32));
    frame.setCurrentScreen(&screen, "MainMenu");
    frame.rootWidget().addChild(&dialog);
    app.draw();
    const host::Pixels pixels = window->readPixels();
    EXPECT_EQ(pixels.at(8, 48) >> 8, 0x000000u);   // the letterbox bar stays clear
    EXPECT_EQ(pixels.at(20, 10) >> 8, 0xFF0000u);  // the screen, shifted by 16 and scaled
    EXPECT_EQ(pixels.at(64, 48) >> 8, 0x00FF00u);  // the dialog over it
    EXPECT_EQ(pixels.at(120, 48) >> 8, 0x000000u); // right of the 96-pixel-wide content
    frame.rootWidget().removeChild(&dialog);
}

TEST_F(AppFrameTest, UpdateAndTouchesReachTheRootAndTheScreen)
{
    Patch screen("screen", 0xFF0000, ofRectangle(0, 0, 64, 64));
    frame.setCurrentScreen(&screen, "MainMenu");
    app.update(ZTime::fromMilliseconds(16));
    EXPECT_EQ(screen.updates, 1);
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
    EXPECT_FLOAT_EQ(screen.last.x, 10);
    Patch dialog("dialog", 0x00FF00, ofRectangle(40, 40, 8, 8));
    frame.rootWidget().addChild(&dialog);
    // The dialog ignores a touch beside it; the screen still does not get it.
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
    frame.rootWidget().removeChild(&dialog);
    frame.setScreensBusy(true);
    app.touchDown(ofPoint(10, 12, 0));
    EXPECT_EQ(screen.downs, 1);
}

TEST_F(AppFrameTest, AMemoryWarningEmptiesTheParticleTemplateCache)
{
    testsupport::FakeDevice& device = testsupport::FakeDevice::install();
    device.setFile("fx/warn.ps", "<Effect/>");
    ParticleOFAPI api;
    ASSERT_TRUE(ParticleEffect::load("fx/warn.ps", api));
    ASSERT_EQ(ParticleEffect::templateCacheSize(), 1u);
    app.onMemoryWarning();
    EXPECT_EQ(ParticleEffect::templateCacheSize(), 0u);
}
