// The falling game's element pictures, drawn headless on the test image set (64 x 64 tiles).
#include "../play/PlayFixture.h"
#include "minigames/graphic/AlphaEffector.h"
#include "minigames/matchtrix/MatchTrixElement.h"
#include "minigames/matchtrix/RenderedTetrisElement.h"
#include "minigames/matchtrix/RenderedTetrisElementAim.h"
#include "play/pictures/ElementWidget.h"

#include <memory>

namespace {

using namespace playtest;

// Owns the two elements that the tests hand to pictures by address. A picture keeps that pointer,
// so the elements are fixture members and outlive the pictures made inside a test body.
class MatchTrixPicture : public PlayTest {
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be checked here
        // before the atlas and fonts are loaded.
        if (IsSkipped())
            return;
        loadAtlas();
        loadFonts();
        LogicElementInfo definition;
        definition.setName("Fire");
        // The same definition is renamed for the second element, so each element needs its own
        // copy of the name: "Fire" must survive the change to "Water".
        fire = MatchTrixElement(definition, true);
        definition.setName("Water");
        water = MatchTrixElement(definition, true);
    }

    // Draws one node on a fresh frame and reads the window back. Blending is switched on because
    // the fading tests expect alpha to mix the picture with the background, and glFinish waits for
    // the drawing to complete before the pixels are read.
    host::Pixels drawnNode(graphic::Graphic& node)
    {
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(0xffffffffu);
        node.draw();
        glFinish();
        return window->readPixels();
    }

    MatchTrixElement fire;
    MatchTrixElement water;
};

TEST_F(MatchTrixPicture, DrawsTheElementPictureCentredOnTheNode)
{
    RenderedTetrisElement picture(&fire);
    ASSERT_NE(picture.getWidget(), nullptr);
    EXPECT_EQ(picture.getWidget()->getElementName(), "Fire");
    EXPECT_EQ(picture.getWidget()->getState(), ElementImageState::Solid);
    EXPECT_EQ(picture.getImage(), nullptr);
    EXPECT_EQ(picture.getWidth(), 64);
    EXPECT_EQ(picture.getHeight(), 64);
    EXPECT_EQ(picture.getColor(), ofColor(255, 255, 255, 255));

    // The widget drawn by itself at the origin is the node's picture at (32, 32).
    ElementWidget reference;
    reference.setElementName("Fire");
    reference.setState(ElementImageState::Solid);
    reference.onShow();
    const host::Pixels expected = drawn(reference);
    // Half of the 64-pixel tile: centred here, its top left corner falls on the origin, where the
    // reference widget was drawn, so the two images can be compared whole.
    picture.setPosition(ofPoint(32, 32));
    EXPECT_EQ(drawnNode(picture).rgba, expected.rgba);
    EXPECT_EQ(rgb(expected, 1, 32), kSolidRing);
    EXPECT_EQ(rgb(expected, 32, 27), kFireKey);

    // Moved by 32 the picture is too, and its colour fades it.
    picture.setPosition(ofPoint(64, 64));
    // The tile now covers 32 to 96, so the probes move along: (1, 32) becomes (33, 64) and (32,
    // 27) becomes (64, 59). (20, 20), inside the tile before, is background.
    host::Pixels moved = drawnNode(picture);
    EXPECT_EQ(rgb(moved, 33, 64), kSolidRing);
    EXPECT_EQ(rgb(moved, 64, 59), kFireKey);
    EXPECT_EQ(rgb(moved, 20, 20), 0u);
    picture.setAlpha(127);
    moved = drawnNode(picture);
    // 127/255 is just under half, which leaves about half of the key colour over black; the 3
    // allows for rounding.
    EXPECT_TRUE(near(rgb(moved, 64, 59), 0x702010, 3)) << std::hex << rgb(moved, 64, 59);
    // The new colour brings its own alpha of 255, so the ring is tinted at full strength again.
    picture.setColor(ofColor(0, 255, 0, 255));
    EXPECT_EQ(rgb(drawnNode(picture), 33, 64), 0x00FF00u);
}

TEST_F(MatchTrixPicture, AnotherElementGetsANewWidget)
{
    RenderedTetrisElement picture(&fire);
    picture.setPosition(ofPoint(32, 32));
    picture.setElement(&water);
    EXPECT_EQ(picture.getElement(), &water);
    EXPECT_EQ(picture.getWidget()->getElementName(), "Water");
    // Read at the same pixel as Fire's key colour: the position set before the change of element
    // still holds.
    EXPECT_EQ(rgb(drawnNode(picture), 32, 27), kWaterKey);

    // Without an element there is no widget and no size, yet the node can still be drawn and
    // leaves the frame black.
    picture.setElement(nullptr);
    EXPECT_EQ(picture.getWidget(), nullptr);
    EXPECT_EQ(picture.getWidth(), 0);
    EXPECT_EQ(picture.getHeight(), 0);
    EXPECT_EQ(rgb(drawnNode(picture), 32, 27), 0u);
}

TEST_F(MatchTrixPicture, BusyCountdownAndTimers)
{
    RenderedTetrisElement picture(&fire);
    picture.setBusyFor(1.2f);
    picture.getTimers()["replaced"] = 0.0f;
    picture.setFlag(RenderedTetrisElement::kFresh, true);
    // The countdown stops once it is no longer positive and is not clamped: 0.2 - 0.5 gives -0.3,
    // and the fourth update leaves that alone.
    const float expected[] = {0.7f, 0.2f, -0.3f, -0.3f};
    for (float busy : expected) {
        picture.update(0.5f);
        EXPECT_NEAR(picture.getBusyFor(), busy, 1e-5f);
    }
    // Timers count up, unaffected by the countdown having stopped: four updates of 0.5 s make 2.0.
    EXPECT_FLOAT_EQ(picture.getTimers()["replaced"], 2.0f);
    EXPECT_TRUE(picture.hasFlag(RenderedTetrisElement::kFresh));
    EXPECT_FALSE(picture.hasFlag(RenderedTetrisElement::kSettling));
    picture.setFlag(RenderedTetrisElement::kFresh, false);
    EXPECT_EQ(picture.getFlags(), 0);

    // Its effectors run in its update, before the countdown.
    picture.addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 1.0f, false, 255.0f, 0.0f));
    picture.update(0.5f);
    // Half way from 255 to 0 is 127.5; the colour receives it without the fraction.
    EXPECT_EQ(picture.getColor().a, 127.0f);
}

TEST_F(MatchTrixPicture, GhostFadesFromASettledAlpha)
{
    RenderedTetrisElementAim aim(&fire);
    EXPECT_TRUE(aim.isShown());
    EXPECT_EQ(aim.getColor().a, 50.0f);

    // The current value: nothing happens, a running effector keeps running.
    aim.addEffector(std::make_unique<graphic::AlphaEffector>(0.0f, 1.0f, false, 50.0f, 40.0f));
    aim.setShown(true);
    EXPECT_EQ(aim.effectorCount(), 1u);

    // Hiding completes the running fade, then fades from 50 to 0 over 0.3 s.
    aim.setShown(false);
    EXPECT_FALSE(aim.isShown());
    EXPECT_EQ(aim.effectorCount(), 1u);
    // Completing the old fade would leave 40, so reading 50 shows that the new fade sets its start
    // value at once, before an update.
    EXPECT_EQ(aim.getColor().a, 50.0f);
    aim.update(0.15f);
    EXPECT_EQ(aim.getColor().a, 25.0f);
    // Showing again half way: the fade out ends at 0 first, then the fade in starts.
    aim.setShown(true);
    EXPECT_EQ(aim.getColor().a, 0.0f);
    aim.update(0.3f);
    EXPECT_EQ(aim.getColor().a, 50.0f);
    EXPECT_TRUE(aim.effectorsFinished());

    aim.setPosition(ofPoint(64, 64));
    const std::uint32_t faint = rgb(drawnNode(aim), 64, 59);
    EXPECT_TRUE(near(faint, 0x2C0C06, 3)) << std::hex << faint; // 50/255 of the key colour
}

} // namespace
