/*
 * Draws whole screens into a small off-screen window and checks the colours that come out. The
 * tests ask the switcher for a screen, move time on with updates of fixed length, and only then
 * draw a frame and read its pixels back. Positions are given in virtual units and scaled down on
 * sampling. Message boxes come from a pool and reach the screen through its dialog manager, so a
 * box has to leave the screen before its pool is cleared. Without a GL context the tests are
 * skipped.
 */
#include "ScreenFixture.h"

#include "linux/HostWindow.h"
#include "render/FontTestSupport.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZButton.h"
#include "screens/ChangeWidgetController.h"
#include "screens/Layout.h"
#include "screens/LayoutManager.h"
#include "screens/PriceTag.h"
#include "screens/ZMessageBox.h"
#include "screens/ZMessageBoxManager.h"
#include "support/PixelFrame.h"

#include <GLES/gl.h>

#include <cstdlib>
#include <memory>

using namespace screentest;

namespace {

// The 1024 x 768 virtual screen drawn at an eighth: 128 x 96 pixels.
constexpr int kWidth = 128;
constexpr int kHeight = 96;
// Tied to the two sizes above: 1024 × 0.125 = 128 and 768 × 0.125 = 96. Changing one of the three
// alone would make the samples miss their points.
constexpr float kScale = 0.125f;

class HeadlessScreens : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        m_window = testsupport::makeHeadlessWindow(kWidth, kHeight);
        // Skipping leaves SetUp here, yet TearDown still runs, so it may only undo things that are
        // harmless to undo when they were never done.
        if (!m_window)
            GTEST_SKIP() << "no GL context";
        // GL calls need a current context, so this comes before the layouts and fonts are loaded.
        m_window->makeCurrent();
        widgets.contentScale = kScale;
        ScalingImage::setContentScaleSource([] { return kScale; });
        ASSERT_TRUE(layouts.loadConfig(layoutsFile()));
        switcher.setDelegate(&delegate);
        ASSERT_NE(fonts.loadFont("Body", fonttest::fontFile(), 24, 20, mapper.table), nullptr);
        FontManager::setInstance(&fonts);
    }
    void TearDown() override
    {
        // Both settings are global and would outlast the test. The font manager is a member, so
        // the pointer to it must be gone before the fixture is destroyed.
        FontManager::setInstance(nullptr);
        ScalingImage::setContentScaleSource(nullptr);
        ScreenFixture::TearDown();
    }

    // Only draws and moves no time, so the picture shows the state left by the last update.
    // glFinish waits for the drawing to end before the pixels are read.
    host::Pixels frame()
    {
        testsupport::beginPixelFrame(kWidth, kHeight);
        ofEnableAlphaBlending();
        switcher.draw();
        glFinish();
        return m_window->readPixels();
    }

    // Kept for a look by hand when VY_SCREENSHOT_DIR names a folder.
    static void saveShot(const host::Pixels& pixels, const char* name)
    {
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + name, pixels));
        }
    }

    // The pixel of a virtual point, as 0xRRGGBB.
    static std::uint32_t rgb(const host::Pixels& pixels, float vx, float vy)
    {
        // One pixel covers 8 × 8 virtual units: (660, 700) becomes 82.5 and 87.5, cut to pixel
        // (82, 87). The shift drops the low byte and leaves the three colour bytes.
        return pixels.at(static_cast<int>(vx * kScale), static_cast<int>(vy * kScale)) >> 8;
    }
    static void expectColour(std::uint32_t actual, std::uint32_t expected, const char* what)
    {
        // Each channel is compared by itself with a tolerance of 3, which leaves room for rounding
        // in the blending. Comparing the whole number would let a small step in red outweigh
        // everything else.
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((actual >> shift) & 0xFF);
            const int e = static_cast<int>((expected >> shift) & 0xFF);
            EXPECT_NEAR(a, e, 3) << what << std::hex << ": 0x" << actual << " instead of 0x" << expected;
        }
    }

    // Members are destroyed in reverse order, so the window declared first outlives the fonts,
    // layouts and switcher below it. The delegate refers to the layouts and the switcher points to
    // the delegate, so each stands after what it uses.
    std::unique_ptr<host::HostWindow> m_window;
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
    LayoutManager layouts;
    RegistryDelegate delegate{layouts, widgets};
    ChangeWidgetController switcher;
};

TEST_F(HeadlessScreens, ScreenCrossfadeAndAMessageBoxOverIt)
{
    switcher.change("Options", "");
    switcher.update(ZTime::zero);
    ASSERT_EQ(switcher.getCurrentName(), "Options");
    host::Pixels options = frame();
    saveShot(options, "options.png");
    expectColour(rgb(options, 660, 700), 0x206030, "options backdrop");

    // Half-way through a crossfade to the credits the two backdrops mix half and half.
    switcher.change("Credits", "crossfade");
    // The update of zero length begins the fade, so the 250 ms after it count from its start. By
    // channel the mix is (20 + 10) / 2 = 18, (60 + 18) / 2 = 3C and (30 + 28) / 2 = 2C, all in
    // hex.
    switcher.update(ZTime::zero);
    switcher.update(ZTime::fromMilliseconds(250));
    host::Pixels mixed = frame();
    expectColour(rgb(mixed, 660, 700), 0x183C2C, "crossfade at half time");
    // Another 500 ms, well past the half of the fade that was left.
    for (int i = 0; i < 10; ++i)
        switcher.update(ZTime::fromMilliseconds(50));
    expectColour(rgb(frame(), 660, 700), 0x101828, "credits backdrop");
    switcher.back("");
    for (int i = 0; i < 3; ++i)
        switcher.update(ZTime::fromMilliseconds(50));
    ASSERT_EQ(switcher.getCurrentName(), "Options");

    // A message box over the options: its panel, and the black cover halving the screen behind.
    Layout* screen = layouts.find("Options");
    // The box is still read after it has left the screen, so the pool has to live until the last
    // check.
    ZMessageBoxManager pool;
    ZMessageBox* box = pool.spawn("");
    box->setText(0, "MESSAGEBOX_EXIT_GAME");
    box->setButtonMode(2);
    screen->getDialogManager().enqueue(box, screen, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        switcher.update(ZTime::fromMilliseconds(50));
    ASSERT_EQ(box->getParent(), screen);
    host::Pixels boxed = frame();
    saveShot(boxed, "options_with_box.png");
    // Beside the message, which is drawn from the frame that lays it out.
    expectColour(rgb(boxed, 300, 400), 0xE0E0E0, "message box panel");
    // Half of 0x206030 in every channel. The panel sampled above lies over the cover and keeps its
    // full colour.
    expectColour(rgb(boxed, 660, 700), 0x103018, "options behind the box");

    box->getButton("left")->click();
    for (int i = 0; i < 3; ++i)
        switcher.update(ZTime::fromMilliseconds(50));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(box->getResult(), 1);
    expectColour(rgb(frame(), 660, 700), 0x206030, "options after the box");
    pool.clear();
}

TEST_F(HeadlessScreens, MessageTextIsDrawnAndALongMessageWithAPriceNarrowsTheGap)
{
    switcher.change("Options", "");
    switcher.update(ZTime::zero);
    Layout* screen = layouts.find("Options");
    ZMessageBoxManager pool;
    ZMessageBox* box = pool.spawn("");
    box->setText(0, "SHORT");
    box->setButtonMode(1);
    box->disableAnimation();
    screen->getDialogManager().enqueue(box, screen, nullptr, 0);
    for (int i = 0; i < 3; ++i)
        switcher.update(ZTime::fromMilliseconds(50));
    ASSERT_EQ(box->getParent(), screen);
    Label* message = box->getMessage();
    ASSERT_NE(message->getFont(), nullptr);
    const float line = message->getFont()->getLineHeight();
    ASSERT_GT(line, 0.0f);
    // Dark text on the light panel within the message's rows, from the frame that lays the
    // text out.
    host::Pixels pixels = frame();
    // Read after frame(), because the text is laid out while it is drawn.
    const ofRectangle text = message->getRect();
    int dark = 0;
    // The label's y is relative, and adding 254 gives a virtual screen position. Steps of 8 move
    // one pixel at a time. Only the blue byte is tested: the panel has 0xE0 there, so a value
    // below 0x80 has to come from the text.
    for (float y = 254 + text.y; y < 254 + text.y + text.height; y += 8)
        for (float x = 282; x < 742; x += 8)
            if ((rgb(pixels, x, y) & 0xFF) < 0x80)
                ++dark;
    EXPECT_GT(dark, 0) << "no text in the message rows " << text.y << ".." << text.y + text.height;
    saveShot(pixels, "message_box.png");

    // A message with a price taller than the field: the gap shrinks to half a line.
    box->setText(0, std::string(400, 'W') + " " + std::string(400, 'W'));
    box->setPrice("1000");
    switcher.update(ZTime::fromMilliseconds(50));
    const float h = message->getRect().height;
    PriceTag* price = box->getPriceTag();
    ASSERT_TRUE(price->isVisible());
    // Makes sure the case is really reached: with a gap of a full line the content must not fit
    // into 180.
    ASSERT_GT(h + price->getRect().height + line, 180.0f);
    // Message, half a line and price are centred as one block, and the top may be negative. With
    // heights of 150 and 24 and a line of 20, a full gap needs 194; the half gap gives 184, so the
    // top is -2 and the price stands at -2 + 150 + 10 = 158.
    const float top = (180.0f - (h + price->getRect().height + line / 2.0f)) / 2.0f;
    EXPECT_FLOAT_EQ(message->getRect().y, top);
    EXPECT_FLOAT_EQ(price->getRect().y, top + h + line / 2.0f);
    box->closeImmediately();
    // The dialog manager lets go of its boxes before the pool is cleared.
    screen->getDialogManager().closeAll(true);
    pool.clear();
}

} // namespace
