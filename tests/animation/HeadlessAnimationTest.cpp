#include "AnimationTestSupport.h"

#include "animation/AnimationController.h"
#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetTypes.h"

#include <GLES/gl.h>
#include <tinyxml.h>

#include <memory>

namespace {

constexpr int kSize = 128;

// An XML screen whose controller moves a white box and fades it; drawn headless and
// read back at two times.
const char* kScreen = R"(<Widget name="screen" width="128" height="128">
  <RectWidget name="box" x="10" y="10" width="20" height="20"/>
  <AnimController name="anim">
    <ActionGroup path="../box">
      <EfxMove from_x="10" from_y="10" to_x="70" to_y="70" duration="1"/>
      <EfxAlpha from="1" to="0.5" duration="1"/>
    </ActionGroup>
  </AnimController>
</Widget>)";

class HeadlessAnimation : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::WindowOptions options;
        options.width = kSize;
        options.height = kSize;
        options.headless = true;
        m_window = host::HostWindow::create(options);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        m_window->makeCurrent();
    }

    host::Pixels frame(Widget& screen)
    {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, kSize, kSize, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ofEnableAlphaBlending();
        screen.draw();
        glFinish();
        return m_window->readPixels();
    }

    static int red(std::uint32_t rrggbbaa) { return static_cast<int>(rrggbbaa >> 24); }

    std::unique_ptr<host::HostWindow> m_window;
};

TEST_F(HeadlessAnimation, XmlAnimationMovesAndFadesAWidget)
{
    FixedScreen metrics;
    registerWidgetTypes();
    registerAnimationOnce();
    TiXmlDocument document;
    document.Parse(kScreen);
    Widget screen;
    screen.loadFromXml("screen.xml", document.RootElement());
    screen.onShow();
    ASSERT_TRUE(dynamic_cast<AnimationController*>(screen.findChild("anim")));

    // first frame: the box at its start, opaque
    screen.update(ZTime::zero);
    host::Pixels start = frame(screen);
    EXPECT_EQ(red(start.at(20, 20)), 255);
    EXPECT_EQ(red(start.at(80, 80)), 0);

    // a second at 60 frames a second: the box at its end, half transparent over black
    for (int i = 0; i < 60; ++i)
        screen.update(ZTime::fromSeconds(1.0 / 60.0));
    host::Pixels end = frame(screen);
    EXPECT_EQ(red(end.at(20, 20)), 0);
    EXPECT_NEAR(red(end.at(80, 80)), 127, 2);
    EXPECT_EQ(red(end.at(65, 65)), 0);
    EXPECT_EQ(red(end.at(95, 95)), 0);
}

} // namespace
