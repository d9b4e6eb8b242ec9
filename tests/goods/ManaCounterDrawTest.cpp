// The mana counter drawn headless: the number at 1000 in the Body font, right-aligned, and
// the icon ending where the number starts.
#include "GoodsFixture.h"

#include "../render/FontTestSupport.h"
#include "../render/RenderTestSupport.h"
#include "goods/ManaWidget.h"
#include "render/font/FontManager.h"
#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/Label.h"
#include "render/widgets/ZImage.h"
#include "screens/PriceTag.h"

#include <tinyxml.h>

#include <GLES/gl.h>

namespace {

// Gives each test a drawing frame, a loaded "Body" font and the goods. In both counter tests the
// label starts at x 8 and is 110 wide, so the number's right edge is 8 + 110 = 118 and the icon's
// place is counted back from there.
class ManaCounterDraw : public GoodsTest {
protected:
    void SetUp() override
    {
        GoodsTest::SetUp();
        window = rendertest::drawingFrame();
        ASSERT_NE(window, nullptr);
        ScalingImage::setContentScaleSource(nullptr);
        ASSERT_NE(fonts.loadFont("Body", fonttest::fontFile(), 24, 20, mapper.table), nullptr);
        // The shared instance points to a member of this fixture, so TearDown has to clear it
        // before the member is destroyed.
        FontManager::setInstance(&fonts);
        loadGoods();
    }
    void TearDown() override
    {
        FontManager::setInstance(nullptr);
        GoodsTest::TearDown();
    }

    host::HostWindow* window = nullptr;
    // Declared before the fonts and so destroyed after them: the table handed to loadFont outlives
    // the font manager.
    fonttest::Mapper mapper{uniMapper::defaultCharset()};
    FontManager fonts;
};

TEST_F(ManaCounterDraw, NumberAtOneThousandWithTheIconBeforeIt)
{
    ManaWidget counter;
    counter.setRect(ofRectangle(0, 0, 128, 40));
    auto value = std::make_unique<Label>("value");
    value->setFontName("Body");
    value->setColor(0xFFFFFFFF);
    value->setRect(ofRectangle(8, 0, 110, 40));
    value->setAlign(anchor::kRight | anchor::kTop);
    // The pointer comes from addOwnedChild because the unique_ptr is empty after the move. The
    // counter owns the label, so the pointer holds only as long as the counter does.
    Label* label = static_cast<Label*>(counter.addOwnedChild(std::move(value)));
    auto icon = std::make_unique<ZImage>("icon");
    icon->setRect(ofRectangle(0, 4, 20, 20));
    ZImage* picture = static_cast<ZImage*>(counter.addOwnedChild(std::move(icon)));
    // Showing the counter places the icon, so both children, with font and rectangles, have to be
    // there first.
    counter.onShow();
    ASSERT_EQ(counter.getShownAmount(), 1000u);

    const float numberWidth = fonts.getFont("Body")->stringWidth("1000", false);
    ASSERT_GT(numberWidth, 20.0f);
    // The width is cut to whole pixels before it is subtracted: a number 48.6 wide would count as
    // 48 and put the icon's end at 70.
    EXPECT_FLOAT_EQ(picture->getRect().x + picture->getRect().width, 118 - static_cast<int>(numberWidth));

    // The number's bright pixels lie right of the icon's end, up to the label's edge.
    rendertest::freshFrame();
    ofSetHexColor(0xffffffffu);
    counter.draw();
    counter.draw();
    // Waits until the drawing commands are done, so the pixels read next hold the finished
    // picture.
    glFinish();
    const host::Pixels pixels = window->readPixels();
    // Start values outside the picture: if no bright pixel is found, rightmost stays -1 and the
    // check below the loop fails.
    int leftmost = pixels.width;
    int rightmost = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < rendertest::kWindowSize; ++x)
            if ((pixels.at(x, y) >> 24) > 0x80) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    ASSERT_GE(rightmost, 0) << "no number drawn";
    const float iconEnd = picture->getRect().x + picture->getRect().width;
    // The number may start from 1 pixel before the icon's end to 6 after it, which leaves room for
    // rounding and the blank edge of the first digit.
    EXPECT_GE(leftmost, static_cast<int>(iconEnd) - 1);
    EXPECT_LE(leftmost, static_cast<int>(iconEnd) + 6);
    EXPECT_LE(rightmost, 118);
    EXPECT_NE(label->getText().find("1000"), std::string::npos);
}

// Shown before the fonts are loaded (the first menu at start-up), the counter lays its icon
// out again on the first frame after they are.
TEST_F(ManaCounterDraw, IconMovesOnceTheFontArrives)
{
    // Takes away the font that SetUp installed, so the counter is shown and updated once without
    // any.
    FontManager::setInstance(nullptr);
    ManaWidget counter;
    auto value = std::make_unique<Label>("value");
    value->setFontName("Body");
    value->setRect(ofRectangle(8, 0, 110, 40));
    value->setAlign(anchor::kRight | anchor::kTop);
    counter.addOwnedChild(std::move(value));
    auto icon = std::make_unique<ZImage>("icon");
    icon->setRect(ofRectangle(0, 4, 20, 20));
    ZImage* picture = static_cast<ZImage*>(counter.addOwnedChild(std::move(icon)));
    counter.onShow();
    counter.update(ZTime::fromMilliseconds(16));
    // Without a font the number counts as 0 wide, so the icon ends at the label's right edge and
    // starts at 98.
    EXPECT_FLOAT_EQ(picture->getRect().x, 118 - 20);

    FontManager::setInstance(&fonts);
    // The first frame that finds the font measures the number and moves the icon left by its
    // width: at 48 wide, from 98 to 50.
    counter.update(ZTime::fromMilliseconds(16));
    const int numberWidth = static_cast<int>(fonts.getFont("Body")->stringWidth("1000", false));
    ASSERT_GT(numberWidth, 20);
    EXPECT_FLOAT_EQ(picture->getRect().x, static_cast<float>(118 - numberWidth - 20));
    // Measured once with the font; later frames leave a moved icon where it is.
    picture->setRect(ofRectangle(1, 4, 20, 20));
    counter.update(ZTime::fromMilliseconds(16));
    EXPECT_FLOAT_EQ(picture->getRect().x, 1);
    counter.onHide();
}

} // namespace

namespace {

// A tag at half alpha draws its opaque text colour at half alpha.
TEST_F(ManaCounterDraw, PriceTagAtHalfAlphaDrawsHalfTheColour)
{
    PriceTag tag;
    TiXmlDocument document;
    document.Parse("<PriceTag name='p' x='8' y='8' width='110' height='40' font='Body' color='ffff0000' align='NW'/>");
    tag.loadFromXml("layouts/test.xml", document.RootElement());
    tag.setText("888", false);
    tag.onShow();
    // Draws the tag alone on a fresh frame and returns the highest top byte, which is red here.
    // The maximum is used because pixels at the edges of the digits are only partly covered and
    // would pull an average down.
    auto brightest = [&](float alpha) {
        tag.setAlpha(alpha);
        rendertest::freshFrame();
        ofSetHexColor(0xffffffffu);
        tag.draw();
        glFinish();
        const host::Pixels pixels = window->readPixels();
        std::uint32_t red = 0;
        for (int y = 0; y < rendertest::kWindowSize; ++y)
            for (int x = 0; x < rendertest::kWindowSize; ++x)
                red = std::max(red, pixels.at(x, y) >> 24);
        return red;
    };
    EXPECT_GE(brightest(1.0f), 0xF0u);
    const std::uint32_t half = brightest(0.5f);
    // Half of 0xFF is about 0x80, and the range allows 0x10 either way. Alpha applied twice would
    // give about 0x40 and fail, and alpha ignored would stay near 0xFF.
    EXPECT_GE(half, 0x70u);
    EXPECT_LE(half, 0x90u);
}

} // namespace
