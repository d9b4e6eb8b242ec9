/*
 * Draws picture and text nodes into a GL frame, reads the pixels back and checks where the light
 * ones lie and what colour they have. The fixture supplies a font set and a white 41 by 30
 * picture. Its drawn() clears the frame, draws one node and returns the pixels, which litBox()
 * reduces to a bounding box. The expected numbers mostly come from a node centred at (64, 64).
 * Beside the pixels, the tests follow the recorded GL draws, the order of children, and when text
 * is measured or laid out again.
 */
#include "../render/GlCallLog.h"
#include "../render/TextWidgetSupport.h"
#include "GraphicProbes.h"
#include "minigames/graphic/RenderedImage.h"
#include "minigames/graphic/RenderedText.h"
#include "minigames/graphic/WrappedText.h"
#include "render/gl/ofGraphics.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using graphictest::ProbeNode;

// The box of the pixels that are not black.
struct LitBox {
    // Starts inverted, so the first lit pixel replaces all four edges through min and max. With no
    // lit pixel, right stays -1, which is what empty() tests; the other edges mean nothing then.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    // Both edges are inclusive, hence the + 1: columns 44 to 84 give (44 + 84 + 1) / 2 = 64.5.
    float centreX() const { return (left + right + 1) / 2.0f; }
    float centreY() const { return (top + bottom + 1) / 2.0f; }
};

LitBox litBox(const host::Pixels& pixels)
{
    LitBox box;
    // The mask drops the lowest byte, the alpha, so an opaque black background does not count as
    // lit.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if ((pixels.at(x, y) & 0xffffff00u) != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class GraphicDraw : public textwidgettest::FontFrame {
protected:
    void SetUp() override
    {
        FontFrame::SetUp();
        // White lets the node's colour come through the texture unchanged. The odd width also
        // makes the rounding of the half width visible.
        rendertest::writePng(m_dir.path() / "white.png", rendertest::solid(41, 30, 0xffffffffu));
        ASSERT_EQ(m_picture.loadImage((m_dir.path() / "white.png").string(), false), OF_LOAD_OK);
    }

    ScalingFont& body() { return *m_fonts.getFont("Body"); }

    // Blending and a white current colour are set before the draw, so that state left by an
    // earlier draw does not tint the result. A node passed here keeps what its draw changed, such
    // as a text's measured box.
    host::Pixels drawn(graphic::Graphic& node)
    {
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofSetHexColor(0xffffffffu);
        node.draw();
        glFinish();
        return m_window->readPixels();
    }

    testsupport::TempDir m_dir;
    ScalingImage m_picture;
};

TEST_F(GraphicDraw, ImageIsCentredAtItsOwnSize)
{
    graphic::RenderedImage node(&m_picture);
    EXPECT_EQ(node.getWidth(), 41);
    EXPECT_EQ(node.getHeight(), 30);
    rendertest::freshFrame();
    // The log is reset after the frame is prepared, so that just the node's own draw is counted.
    glcalls::reset();
    node.draw();
    const auto draws = glcalls::draws();
    ASSERT_EQ(draws.size(), 1u);
    // One quad of the picture's size; where it lands shows in the pixels.
    const std::vector<float>& p = draws[0].positions;
    // Eight floats are four corners as x, y pairs: even indices are x, odd ones y. The differences
    // give the size without relying on the order of the corners.
    ASSERT_EQ(p.size(), 8u);
    EXPECT_EQ(std::max({p[0], p[2], p[4], p[6]}) - std::min({p[0], p[2], p[4], p[6]}), 41.0f);
    EXPECT_EQ(std::max({p[1], p[3], p[5], p[7]}) - std::min({p[1], p[3], p[5], p[7]}), 30.0f);

    node.setPosition(ofPoint(64, 64));
    const host::Pixels pixels = drawn(node);
    const LitBox box = litBox(pixels);
    // Half of 41 in whole units is 20, so the columns run from 64 - 20 = 44 through 44 + 40 = 84.
    // The rows run from 64 - 15 = 49 through 78.
    EXPECT_EQ(box.left, 44);
    EXPECT_EQ(box.right, 84);
    EXPECT_EQ(box.top, 49);
    EXPECT_EQ(box.bottom, 78);
    EXPECT_EQ(pixels.at(64, 64), 0xffffffffu);

    // A node without a picture has no width and draws nothing, even when it has a position.
    graphic::RenderedImage none;
    EXPECT_EQ(none.getWidth(), 0);
    none.setPosition(ofPoint(64, 64));
    EXPECT_TRUE(litBox(drawn(none)).empty());
}

TEST_F(GraphicDraw, NodeColourTintsAndIsClampedWhenDrawn)
{
    // The picture is white on black, so the pixel equals the clamped colour times its alpha. Alpha
    // 300 has to act as 255; cut to eight bits it would be 44 and give a dark grey. Alpha 127
    // gives 255 * 127 / 255 = 127, or 0x7f, with one step allowed for rounding in the blend.
    struct Case {
        const char* what;
        ofColor color;
        std::uint32_t rgb; // 0xRRGGBB00
        int tolerance;
    } const cases[] = {
        {"white", {255, 255, 255, 255}, 0xffffff00u, 0},
        {"red", {255, 0, 0, 255}, 0xff000000u, 0},
        {"alpha 300", {255, 255, 255, 300}, 0xffffff00u, 0},
        {"below 0 and above 255", {-20, 400, 255, 255}, 0x00ffff00u, 0},
        {"half alpha", {255, 255, 255, 127}, 0x7f7f7f00u, 1},
    };
    for (const Case& c : cases) {
        graphic::RenderedImage node(&m_picture);
        node.setPosition(ofPoint(64, 64));
        node.setColor(c.color);
        const std::uint32_t pixel = drawn(node).at(64, 64);
        for (int shift : {24, 16, 8}) {
            const int got = static_cast<int>((pixel >> shift) & 0xff);
            const int want = static_cast<int>((c.rgb >> shift) & 0xff);
            EXPECT_NEAR(got, want, c.tolerance) << c.what << " channel " << shift;
        }
    }
}

TEST_F(GraphicDraw, RotationScaleAndOffsetMoveThePicture)
{
    // Angles are in radians: the quarter turn swaps the column and row ranges of the plain case.
    // Half size makes 20.5 by 15 pixels around the same centre, and the offset adds 10 to the
    // columns and takes 5 from the rows. Edges may differ by one pixel because turned or scaled
    // sides can fall between pixels.
    struct Case {
        const char* what;
        float rotation;
        float scale;
        ofPoint offset;
        int left, right, top, bottom;
    } const cases[] = {
        {"plain", 0, 1, {}, 44, 84, 49, 78},
        {"quarter turn", 1.5707964f, 1, {}, 49, 78, 44, 84},
        {"half size", 0, 0.5f, {}, 54, 74, 57, 71},
        {"offset", 0, 1, {10, -5}, 54, 94, 44, 73},
    };
    for (const Case& c : cases) {
        graphic::RenderedImage node(&m_picture);
        node.setPosition(ofPoint(64, 64));
        node.setRotation(c.rotation);
        node.setScale(c.scale);
        node.setOffset(c.offset);
        const LitBox box = litBox(drawn(node));
        EXPECT_NEAR(box.left, c.left, 1) << c.what;
        EXPECT_NEAR(box.right, c.right, 1) << c.what;
        EXPECT_NEAR(box.top, c.top, 1) << c.what;
        EXPECT_NEAR(box.bottom, c.bottom, 1) << c.what;
    }
}

TEST_F(GraphicDraw, PositionsAreVirtualUnitsTimesTheContentScale)
{
    // The source is shared by all ScalingImage objects, so it is put back before the checks and
    // does not reach later tests. The sizes are read and the node is drawn while scale 2 still
    // holds.
    ScalingImage::setContentScaleSource([] { return 2.0f; });
    graphic::RenderedImage node(&m_picture);
    node.setPosition(ofPoint(30, 30));
    node.setOffset(ofPoint(2, 2));
    const LitBox box = litBox(drawn(node));
    const int width = node.getWidth();
    const int height = node.getHeight();
    ScalingImage::setContentScaleSource(nullptr);
    // The 41 x 30 pixels are 20 x 15 whole units at scale 2, drawn from (-10, -7) around
    // the centre at (32, 32) units, all in pixels twice as far.
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 15);
    // The centre is (30 + 2) * 2 = 64 pixels. The 20 whole units cover 40 pixels, not 41, so the
    // columns are 44 to 83; the top is 64 - 7 * 2 = 50 and the rows end at 79.
    EXPECT_EQ(box.left, 64 - 20);
    EXPECT_EQ(box.top, 64 - 14);
    EXPECT_EQ(box.right, 64 - 20 + 40 - 1);
    EXPECT_EQ(box.bottom, 64 - 14 + 30 - 1);
}

TEST_F(GraphicDraw, ChildrenBelowZeroAreDrawnFirst)
{
    std::vector<std::string> log;
    ProbeNode parent(0, 0, &log, "parent");
    // Added in falling z, so the expected log proves sorting by z and not by insertion. A child at
    // 0 still comes after its parent; just the one below zero goes first.
    parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "three"))->setZ(3);
    parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "zero"))->setZ(0);
    parent.addChild(std::make_unique<ProbeNode>(0, 0, &log, "below"))->setZ(-1);
    drawn(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"draw below", "draw parent", "draw zero", "draw three"}));

    // Children draw in their parent's frame.
    graphic::Graphic holder;
    // 60 + 4 = 64, so the picture lands where a lone node at (64, 64) has it.
    holder.setPosition(ofPoint(60, 60));
    holder.addChild(std::make_unique<graphic::RenderedImage>(&m_picture))->setPosition(ofPoint(4, 4));
    const LitBox box = litBox(drawn(holder));
    EXPECT_EQ(box.left, 44);
    EXPECT_EQ(box.top, 49);
}

TEST_F(GraphicDraw, OneLineTextIsMeasuredWhenItChanges)
{
    graphic::RenderedText text(&body(), "Hi");
    text.setPosition(ofPoint(64, 64));
    // Taken before the first draw, to show below that neither drawing nor setText moves the
    // corner.
    const ofPoint cornerBefore = text.getTopLeft();
    EXPECT_TRUE(text.isTextChanged());
    LitBox box = litBox(drawn(text));
    ASSERT_FALSE(box.empty());
    EXPECT_FALSE(text.isTextChanged());
    EXPECT_EQ(text.getBox(), ofPoint(static_cast<float>(text.getWidth()), static_cast<float>(text.getHeight())));
    EXPECT_NEAR(box.centreX(), 64.0f, 3.0f);
    EXPECT_NEAR(box.centreY(), 64.0f, 4.0f);

    text.setText("Hi there");
    EXPECT_TRUE(text.isTextChanged());
    // Read between setText and the draw, this is still the width of "Hi": the new text is measured
    // by the draw, which also clears the changed flag.
    const float shortWidth = text.getBox().x;
    box = litBox(drawn(text));
    EXPECT_GT(text.getBox().x, shortWidth);
    EXPECT_NEAR(box.centreX(), 64.0f, 3.0f);
    // The corner follows only at the next position setter.
    EXPECT_EQ(text.getTopLeft(), cornerBefore);
    text.setPosition(ofPoint(64, 64));
    // The wider text reaches further left of the same centre, so its corner has a smaller x.
    EXPECT_LT(text.getTopLeft().x, cornerBefore.x);

    graphic::RenderedText fontless(nullptr, "Hi");
    EXPECT_EQ(fontless.getWidth(), 0);
    EXPECT_TRUE(litBox(drawn(fontless)).empty());
}

TEST_F(GraphicDraw, WrappedTextBreaksInItsBoxAndKeepsItsLines)
{
    graphic::WrappedText text(&body(), "one two three four five");
    EXPECT_EQ(text.getLineHeight(), body().getLineHeight());
    text.setBox(ofPoint(100, 110));
    // With measuring off, the box given by the owner is kept as the wrapping width and is not
    // replaced by the size of the text.
    text.setMeasure(false);
    text.setPosition(ofPoint(64, 64));
    text.setColor(ofColor(255, 0, 0, 255));
    const host::Pixels first = drawn(text);
    const LitBox box = litBox(first);
    ASSERT_FALSE(box.empty());
    // A box 100 wide centred at 64 spans 14 to 114, and no line may leave it.
    EXPECT_GE(box.left, 14);
    EXPECT_LE(box.right, 114);
    EXPECT_GT(box.bottom - box.top, 3 * 20); // four lines or more
    EXPECT_NEAR(box.centreY(), 64.0f, 6.0f);
    EXPECT_EQ(first.at(static_cast<int>(box.centreX()), static_cast<int>(box.centreY())) & 0x00ffff00u, 0u);
    // The mask keeps green and blue. Soft glyph edges over black are merely darker red, so they
    // pass too; ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            ASSERT_EQ(first.at(x, y) & 0x00ffff00u, 0u) << "not red at " << x << "," << y;
    EXPECT_EQ(text.getLayoutCount(), 1);

    // Drawn again: the same pixels from the kept lines.
    EXPECT_EQ(drawn(text).rgba, first.rgba);
    EXPECT_EQ(text.getLayoutCount(), 1);

    // A new text is laid out again; the box stays the owner's.
    text.setText("one");
    const LitBox one = litBox(drawn(text));
    EXPECT_EQ(text.getLayoutCount(), 2);
    EXPECT_EQ(text.getBox(), ofPoint(100, 110));
    EXPECT_LT(one.bottom - one.top, 24);
    EXPECT_NEAR(one.centreX(), 64.0f, 3.0f);

    // So is a new box or line height.
    text.setBox(ofPoint(60, 40));
    drawn(text);
    EXPECT_EQ(text.getLayoutCount(), 3);
    text.setLineHeight(30);
    drawn(text);
    EXPECT_EQ(text.getLayoutCount(), 4);
    // The node's size is the box it was given, not the extent of the short text inside it.
    EXPECT_EQ(text.getWidth(), 60);
    EXPECT_EQ(text.getHeight(), 40);

    graphic::WrappedText fontless(nullptr, "x");
    EXPECT_EQ(fontless.getLineHeight(), -1.0f);
    EXPECT_TRUE(litBox(drawn(fontless)).empty());
    EXPECT_EQ(fontless.getBox(), ofPoint());
}

// The kept glyph quads draw what the lines drawn piece by piece draw: the node's colour at
// the time of the draw for plain text, a marked piece in its own colour.
TEST_F(GraphicDraw, WrappedTextQuadsDrawWhatItsLinesDraw)
{
    graphic::WrappedText text(&body(), "one {{color=ff00ff00}}two{{/color}} three four");
    text.setBox(ofPoint(100, 110));
    text.setMeasure(false);
    text.setPosition(ofPoint(64, 64));
    // The second colour is half transparent, so blending is compared as well. Both passes use one
    // node, and the final layout count of 1 shows that a change of colour does not lay the text
    // out again.
    for (const ofColor& color : {ofColor(255, 0, 0, 255), ofColor(0, 0, 255, 128)}) {
        text.setColor(color);
        const host::Pixels quads = drawn(text);
        ASSERT_FALSE(litBox(quads).empty());

        // The same lines through drawTextLines, under the node's transform.
        rendertest::freshFrame();
        ofEnableAlphaBlending();
        ofPushMatrix();
        ofTranslate(64, 64);
        ofSetColor(static_cast<int>(color.r), static_cast<int>(color.g), static_cast<int>(color.b),
                   static_cast<int>(color.a));
        // Packed as alpha, red, green, blue from the top byte down. The same colour is also set as
        // the current one, so the pieces without a mark match the node's.
        const std::uint32_t packed = (static_cast<std::uint32_t>(color.a) << 24) |
                                     (static_cast<std::uint32_t>(color.r) << 16) |
                                     (static_cast<std::uint32_t>(color.g) << 8) | static_cast<std::uint32_t>(color.b);
        drawTextLines(body(), packed, *text.layoutLines(), static_cast<int>(text.getLineHeight()));
        ofPopMatrix();
        glFinish();
        EXPECT_EQ(m_window->readPixels().rgba, quads.rgba) << static_cast<int>(color.b);
        // The marked word stays green.
        bool green = false;
        // Four bytes per pixel in the order red, green, blue, alpha. One clearly green pixel is
        // enough, and neither the red nor the blue plain text can supply it.
        for (std::size_t i = 0; i + 3 < quads.rgba.size() && !green; i += 4)
            green = quads.rgba[i + 1] > 100 && quads.rgba[i] < 40 && quads.rgba[i + 2] < 40;
        EXPECT_TRUE(green) << static_cast<int>(color.b);
    }
    EXPECT_EQ(text.getLayoutCount(), 1);
}

} // namespace
