// Element pictures drawn headless on the test image set (64 × 64 tiles, 40 × 24 cells).
#include "PlayFixture.h"

#include "play/pictures/ElementImage.h"
#include "play/pictures/ElementWidget.h"

#include <tinyxml.h>

namespace {

using namespace playtest;

class ElementPictureDraw : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        if (IsSkipped())
            return;
        loadAtlas();
        loadGroups();
        loadFonts();
        fire.setName("Fire");
        fire.setGroup("Basics");
        water.setName("Water");
        water.setQuest(true);
    }
    static void saveShot(const host::Pixels& pixels, const char* name)
    {
        if (const char* dir = std::getenv("VY_SCREENSHOT_DIR")) {
            EXPECT_TRUE(host::writePng(std::string(dir) + "/" + name, pixels));
        }
    }
    Game::ElementInfo fire;
    Game::ElementInfo water;
};

// Shadow, border, the cell at the raised offset (15 instead of 20, for the caption), the
// caption in the state's colour below it, overflow; selection and addition only when asked.
TEST_F(ElementPictureDraw, SolidPictureWithEveryPart)
{
    ElementImage picture(&fire);
    ASSERT_EQ(picture.getState(), ElementImageState::Solid);
    EXPECT_EQ(picture.getPictureOffset(), ofPoint(12, 15, 0));
    host::Pixels pixels = drawn(picture);
    saveShot(pixels, "element_solid.png");
    EXPECT_EQ(rgb(pixels, 1, 32), kSolidRing);
    EXPECT_EQ(rgb(pixels, 6, 57), kShadow);
    EXPECT_EQ(rgb(pixels, 6, 6), kOverflow);
    EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);
    EXPECT_EQ(rgb(pixels, 32, 16), kFireKey) << "raised for the caption";
    EXPECT_EQ(rgb(pixels, 14, 40), 0u) << "not at the plain centre";
    EXPECT_GT(count(pixels, 7, 40, 59, 53, kSolidCaption, 90), 6) << "the caption below the cell";
    EXPECT_EQ(rgb(pixels, 57, 6), 0u) << "not selected";
    EXPECT_EQ(rgb(pixels, 57, 57), 0u) << "not a quest element";

    picture.setSelected(true);
    pixels = drawn(picture);
    EXPECT_EQ(rgb(pixels, 57, 6), kSelect);

    ElementImage quest(&water);
    pixels = drawn(quest);
    EXPECT_EQ(rgb(pixels, 57, 57), kAddition);
    EXPECT_EQ(rgb(pixels, 32, 27), kWaterKey);

    // Without a caption the cell sits in the middle.
    picture.setShowName(false);
    picture.refreshFromElement();
    pixels = drawn(picture);
    EXPECT_EQ(rgb(pixels, 32, 42), kFireKey);
    EXPECT_EQ(count(pixels, 7, 45, 59, 53, kSolidCaption, 90), 0);
}

// A ghost wears the Ghost border and "LOCKED"; the frame after its ghost time ends it shows
// its computed state.
TEST_F(ElementPictureDraw, GhostUntilItsTimeEnds)
{
    fire.setGhostTime(4'000'000'000);
    ElementImage picture(&fire);
    EXPECT_EQ(picture.getState(), ElementImageState::Ghost);
    EXPECT_EQ(picture.getCaptionText(), "LOCKED");
    host::Pixels pixels = drawn(picture);
    saveShot(pixels, "element_ghost.png");
    EXPECT_EQ(rgb(pixels, 1, 32), kGhostRing);
    EXPECT_GT(count(pixels, 7, 40, 59, 53, kGhostCaption, 90), 6);
    EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);

    fire.setGhostTime(0);
    pixels = drawn(picture);
    EXPECT_EQ(picture.getState(), ElementImageState::Solid);
    EXPECT_EQ(picture.getCaptionText(), "Fire");
    EXPECT_EQ(rgb(pixels, 1, 32), kSolidRing);
    EXPECT_EQ(count(pixels, 7, 40, 59, 53, kGhostCaption, 60), 0);
}

// Transparency: no border, shadow or overflow, but the Solid border's size and scale.
TEST_F(ElementPictureDraw, TransparencyDrawsNoFrameButKeepsTheSolidSize)
{
    ElementImage picture("Fire", "");
    picture.setState(ElementImageState::Transparency);
    picture.refreshFromElement();
    EXPECT_EQ(picture.getBorder().rect, ofRectangle(0, 0, kTile, kTile));
    const host::Pixels pixels = drawn(picture);
    EXPECT_EQ(rgb(pixels, 1, 32), 0u);
    EXPECT_EQ(rgb(pixels, 6, 57), 0u);
    EXPECT_EQ(rgb(pixels, 6, 6), 0u);
    EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);
    EXPECT_EQ(rgb(pixels, 53, 27), 0u);
}

// Twice the border's width and the same height: everything twice the size.
TEST_F(ElementPictureDraw, TheLargerRatioScalesEverything)
{
    ElementImage picture(&fire);
    picture.setRect(ofRectangle(0, 0, 2 * kTile, kTile));
    const host::Pixels pixels = drawn(picture);
    EXPECT_EQ(rgb(pixels, 3, 100), kSolidRing);
    EXPECT_EQ(rgb(pixels, 8, 100), 0u);
    EXPECT_EQ(rgb(pixels, 64, 54), kFireKey);
    EXPECT_EQ(rgb(pixels, 26, 32), kFireKey) << "the cell starts at 24, 30";
    EXPECT_EQ(rgb(pixels, 22, 32), 0u);
    EXPECT_EQ(rgb(pixels, 12, 12), kOverflow);
}

// The plate behind the element, tinted with its group's colour, only under the product ids.
TEST_F(ElementPictureDraw, SubstrateOnlyUnderProductIds)
{
    for (const auto& [gameId, plate] :
         {std::pair{"VimbleThrund", true}, {"VimbleMossets", true}, {"VimbleYorn", false}, {"", false}}) {
        SCOPED_TRACE(gameId);
        device->gameId = gameId;
        ElementImage picture(&fire);
        EXPECT_EQ(picture.isProductMode(), plate);
        const host::Pixels pixels = drawn(picture);
        EXPECT_EQ(rgb(pixels, 57, 27), plate ? 0x800000u : 0u);
        EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);
    }
}

// A long name falls back to the smaller font and is still drawn inside its rectangle; with
// no caption font at all the caption is worked out but not drawn.
TEST_F(ElementPictureDraw, CaptionFontFallback)
{
    useTexts({{"Fire", "Steam Cloud"}});
    ElementImage picture("Fire", "");
    ASSERT_EQ(picture.getCaptionFontStep(), 1);
    host::Pixels pixels = drawn(picture);
    EXPECT_GT(count(pixels, 7, 33, 59, 55, kSolidCaption, 90), 10);
    EXPECT_EQ(count(pixels, 64, 0, 128, 128, kSolidCaption, 90), 0);

    fonts.clear();
    ElementImage bare("Fire", "");
    EXPECT_EQ(bare.getFont(), nullptr);
    EXPECT_EQ(bare.getCaptionText(), "Steam Cloud");
    pixels = drawn(bare);
    EXPECT_EQ(count(pixels, 0, 33, 64, 60, kSolidCaption, 90), 0);
    EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);
}

// Regression: a state without a border picture gave a scale of width / 0; the picture is now
// drawn at its own size.
TEST_F(ElementPictureDraw, StateWithoutBorderDrawsUnscaled)
{
    ElementImage picture("Fire", "");
    picture.setState(ElementImageState::None);
    picture.refreshFromElement();
    EXPECT_EQ(picture.getBorder().rect.width, 0.0f);
    picture.setRect(ofRectangle(40, 40, kTile, kTile));
    const host::Pixels pixels = drawn(picture);
    // The cell centred on the empty border's origin: (20, 31) to (60, 55).
    EXPECT_EQ(rgb(pixels, 40, 43), kFireKey);
    EXPECT_EQ(rgb(pixels, 62, 43), 0u);
}

// The layout's picture: "frame" fixes the border whatever the game says; "queue_key" takes
// the element from the message queue when there is a message.
TEST_F(ElementPictureDraw, ElementWidgetFrameAndQueueKey)
{
    TiXmlDocument document;
    document.Parse(R"(<ElementWidget name="icon" element="Fire" frame="final" queue_key="q_icon"/>)");
    ElementWidget widget;
    widget.loadFromXml("layouts/test.xml", document.RootElement());
    widget.onShow();
    host::Pixels pixels = drawn(widget);
    EXPECT_EQ(rgb(pixels, 1, 32), kFinalRing);
    EXPECT_EQ(rgb(pixels, 32, 27), kFireKey);
    EXPECT_GT(count(pixels, 7, 40, 59, 53, kSolidCaption, 90), 6) << "the Final caption colour";

    screens.queue.addMessage("q_icon", "Water");
    widget.onHide();
    widget.onShow();
    EXPECT_EQ(widget.getElementName(), "Water");
    EXPECT_EQ(screens.queue.takeMessage("q_icon"), "") << "the message is taken";
    pixels = drawn(widget);
    EXPECT_EQ(rgb(pixels, 32, 27), kWaterKey);
    EXPECT_EQ(rgb(pixels, 1, 32), kFinalRing);

    // An empty queue keeps the element; show_name="0" hides the caption but keeps the raise.
    TiXmlDocument second;
    second.Parse(R"(<ElementWidget element="Fire" show_name="0" queue_key="q_empty"/>)");
    ElementWidget quiet;
    quiet.loadFromXml("layouts/test.xml", second.RootElement());
    quiet.onShow();
    pixels = drawn(quiet);
    EXPECT_EQ(quiet.getElementName(), "Fire");
    EXPECT_EQ(rgb(pixels, 32, 16), kFireKey);
    EXPECT_EQ(count(pixels, 7, 40, 59, 53, kSolidCaption, 90), 0);
}

} // namespace
