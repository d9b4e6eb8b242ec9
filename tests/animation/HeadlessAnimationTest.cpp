/*
 * Draws widgets into a headless window and reads the pixels back, so that animations are judged by
 * what ends up on screen. Without a GL context the tests are skipped. A screen is loaded from XML
 * and shown, then updates and drawn frames alternate. The scale test needs no frame and reads the
 * widget's scale instead. Widget services and picture services are global pointers to objects
 * local to a test, which therefore have to outlive the screens using them.
 */
#include "AnimationTestSupport.h"

#include "animation/AnimatedImage.h"
#include "animation/AnimationController.h"
#include "animation/EffectorImage.h"
#include "core/text/OfUtils.h"
#include "render/GlContextProvider.h"
#include "render/gl/ofTexture.h"
#include "render/image/ImageManager.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"
#include "support/PixelFrame.h"
#include "support/TestPaths.h"

#include "linux/HostWindow.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/WidgetTypes.h"
#include <FreeImage.h>
#include <filesystem>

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
    // Skipping here keeps the test body from running, so the other code may use the window without
    // checking it.
    void SetUp() override
    {
        m_window = testsupport::makeHeadlessWindow(kSize, kSize);
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        m_window->makeCurrent();
    }

    host::Pixels frame(Widget& screen)
    {
        testsupport::beginPixelFrame(kSize, kSize);
        // Blending has to be on before drawing, or the faded box would not mix with the black
        // behind it.
        ofEnableAlphaBlending();
        screen.draw();
        // Waits until the drawing is complete before the pixels are read.
        glFinish();
        return m_window->readPixels();
    }

    // Red sits in the highest byte, so 0xff0000ff gives 255.
    static int red(std::uint32_t rrggbbaa) { return static_cast<int>(rrggbbaa >> 24); }

    std::unique_ptr<host::HostWindow> m_window;
};

TEST_F(HeadlessAnimation, XmlAnimationMovesAndFadesAWidget)
{
    // Installs itself on construction and takes itself out on destruction. Declared before the
    // screen, it is destroyed after it.
    FixedScreen metrics;
    // The XML names both widget and animation types, so both sets have to be registered before it
    // is loaded.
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
    // The box covers 10 to 30 on both axes, so 20 lies inside it and 80 outside.
    EXPECT_EQ(red(start.at(20, 20)), 255);
    EXPECT_EQ(red(start.at(80, 80)), 0);

    // a second at 60 frames a second: the box at its end, half transparent over black
    for (int i = 0; i < 60; ++i)
        screen.update(ZTime::fromSeconds(1.0 / 60.0));
    host::Pixels end = frame(screen);
    EXPECT_EQ(red(end.at(20, 20)), 0);
    // The box now covers 70 to 90. White at half alpha over black gives 255 * 0.5 = 127.5, hence
    // the tolerance. The points at 65 and 95 show that it moved without growing.
    EXPECT_NEAR(red(end.at(80, 80)), 127, 2);
    EXPECT_EQ(red(end.at(65, 65)), 0);
    EXPECT_EQ(red(end.at(95, 95)), 0);
}

// The growth rate counts pixels of the picture's texture per second.
TEST_F(HeadlessAnimation, ImageScaleSpeedCountsTexturePixelsPerSecond)
{
    ofDisableDataPath();
    ScalingImage picture;
    ASSERT_EQ(picture.loadImage(std::string(VY_RESOURCES_DIR) + "/resolution/1024x768/elements/border_orange.png",
                                false),
              OF_LOAD_OK);
    ASSERT_FLOAT_EQ(picture.getPixelWidth(), 128.0f);
    Widget image("i");
    EffectorImageScaleSpeed grow(&image, &picture, 6.4f);
    // 6.4 pixels a second over a picture 128 pixels wide is 6.4 / 128 = 0.05 of scale a second;
    // thirty steps of 1/30 s then take the scale from 1 to 1.05.
    EXPECT_NEAR(grow.getRate(), 0.05f, 1e-6f);
    for (int i = 0; i < 30; ++i)
        grow.update(ZTime::fromSeconds(1.0 / 30.0));
    EXPECT_NEAR(image.getScale().x, 1.05f, 1e-4f);

    // Without a picture there is no width to derive a rate from, so the scale stays where the
    // first effector left it.
    EffectorImageScaleSpeed still(&image, nullptr, 6.4f);
    still.update(ZTime::fromSeconds(1.0));
    EXPECT_NEAR(image.getScale().x, 1.05f, 1e-4f);
}

// A solid opaque picture written as a PNG.
void writeSolidPng(const std::filesystem::path& path, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::filesystem::create_directories(path.parent_path());
    FIBITMAP* dib = FreeImage_Allocate(size, size, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK);
    for (int y = 0; y < size; ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);
        for (int x = 0; x < size; ++x) {
            // FreeImage's channel offsets are used because the byte order within a pixel depends
            // on the platform. Each pixel takes four bytes, hence x * 4.
            line[x * 4 + FI_RGBA_RED] = r;
            line[x * 4 + FI_RGBA_GREEN] = g;
            line[x * 4 + FI_RGBA_BLUE] = b;
            line[x * 4 + FI_RGBA_ALPHA] = 255;
        }
    }
    FreeImage_Save(FIF_PNG, dib, path.c_str());
    FreeImage_Unload(dib);
}

// Frames from the image manager, drawn at the size of their picture, changing with time.
TEST_F(HeadlessAnimation, FrameAnimationShowsItsFramesInTurn)
{
    FixedScreen metrics;
    registerAnimationOnce();
    ofDisableDataPath();
    testsupport::TempDir root;
    // The folders mirror the lookup: the resource folder, then "resolution", the directory "set",
    // and "anim", the folder of the screen's file name given below.
    writeSolidPng(root.path() / "resolution" / "set" / "anim" / "red.png", 32, 255, 0, 0);
    writeSolidPng(root.path() / "resolution" / "set" / "anim" / "blue.png", 32, 0, 0, 255);
    ImageManager images(nullptr, false);
    images.setResourceFolder(root.str() + "/");
    images.setDirectory({"set", 1.0f}, 0);
    struct Pictures : PictureServices {
        ImageManager* images = nullptr;
        ImageManager* getImageManager() override { return images; }
    } pictures;
    pictures.images = &images;
    setPictureServices(&pictures);

    TiXmlDocument document;
    document.Parse(R"(<Widget><Animation name="a" x="40" y="40" duration="100ms">
        <Frame image="red.png"/><Frame image="blue.png"/></Animation></Widget>)");
    {
        // The inner scope destroys the screen while the image manager and the picture services are
        // still in place.
        Widget screen;
        screen.loadFromXml("anim/screen.xml", document.RootElement());
        screen.onShow();
        auto* animation = dynamic_cast<AnimatedImage*>(screen.findChild("a"));
        ASSERT_TRUE(animation);
        // The XML gives no size, so the 32 x 32 comes from the picture.
        EXPECT_EQ(animation->getRect(), ofRectangle(40, 40, 32, 32));

        host::Pixels first = frame(screen);
        // The shift drops the alpha byte and leaves red, green and blue. The point lies at the
        // middle of the picture, which spans 40 to 72.
        EXPECT_EQ(first.at(56, 56) >> 8, 0xff0000u);
        EXPECT_EQ(first.at(20, 20) >> 8, 0x000000u);
        screen.update(ZTime::fromMilliseconds(150));
        host::Pixels second = frame(screen);
        EXPECT_EQ(second.at(56, 56) >> 8, 0x0000ffu);
        screen.onHide();
    }
    // The services object is local to this test, so the global pointer must not outlast it.
    setPictureServices(nullptr);
}

} // namespace
