/*
 * Reads text widgets from XML and checks their attributes, the size they give themselves, the
 * pieces of text they lay out and the pixels they draw. The usual path is read, then setText with
 * a literal, then onShow, which fits the size, then draw, which produces the pieces. These pieces
 * are kept until the text or its key flag changes. Labels bound to properties fetch their text in
 * onShow, and keys are translated during layout, for which the tests publish local game and
 * localization objects and withdraw them at the end.
 */
#include "render/widgets/Label.h"
#include "TextWidgetSupport.h"
#include "core/localization/CharsetRetriever.h"
#include "core/localization/Localization.h"
#include "game/GameServices.h"
#include "render/gl/ofGraphics.h"
#include "render/widgets/PropertyLabel.h"
#include "render/widgets/ReactionPropertyLabel.h"
#include "support/FakeDevice.h"

#include <algorithm>
#include <cmath>

namespace {

using textwidgettest::read;

class Labels : public textwidgettest::FontFrame {
protected:
    // Returns the font the labels name in their XML, so expected widths come from the same
    // metrics. Its lines are 24 units high, the figure behind the heights below.
    ScalingFont& body() { return *m_fonts.getFont("Body"); }
};

// Text from the XML is taken as a key. The presence of dxShadow turns the shadow on, even with the
// value 0, while dyShadow alone does not.
TEST_F(Labels, ReadsItsAttributes)
{
    Label label;
    read(label, R"(<Text font="Body" text="KEY" color="ff00ff00" lineHeight="30" align="NW" empty="1"
                   dxShadow="2" colorShadow="80000000" width="100" height="40"/>)");
    EXPECT_EQ(label.getFontName(), "Body");
    EXPECT_EQ(label.getText(), "KEY");
    EXPECT_TRUE(label.isTextKey());
    EXPECT_EQ(label.getTextColor(), 0xFF00FF00u);
    EXPECT_EQ(label.getLineHeight(), 30u);
    EXPECT_TRUE(label.hasShadow());
    EXPECT_EQ(label.getShadowOffset().x, 2.0f);
    EXPECT_EQ(label.getShadowOffset().y, 0.0f);
    EXPECT_EQ(label.getShadowColor(), 0x80000000u);

    struct Case {
        const char* xml;
        bool shadow;
        std::uint32_t color;
    } const cases[] = {
        {R"(<Text dyShadow="3"/>)", false, 0xFFFFFFFF},
        {R"(<Text dxShadow="0"/>)", true, 0xFFFFFFFF},
        {R"(<Text color="red"/>)", false, 0xFFFFFFFF}, // not hexadecimal: unchanged
    };
    for (const Case& c : cases) {
        Label other;
        read(other, c.xml);
        EXPECT_EQ(other.hasShadow(), c.shadow) << c.xml;
        EXPECT_EQ(other.getTextColor(), c.color) << c.xml;
    }
}

// A number counts only if the whole text is one: blanks around it are accepted, but a unit, a sign
// on the line height or an exponent is not. A refused value leaves the default in place.
// "1ff00ff00" has nine hexadecimal digits and does not fit into 32 bits.
TEST_F(Labels, RefusedNumbersKeepWhatTheLabelHad)
{
    struct Case {
        const char* xml;
        std::uint64_t lineHeight;
        float dx, dy;
        std::uint32_t color;
    } const cases[] = {
        {R"(<Text lineHeight="30px"/>)", 0, 0, 0, 0xFFFFFFFF},
        {R"(<Text lineHeight="-5"/>)", 0, 0, 0, 0xFFFFFFFF},
        {R"(<Text lineHeight="1e3"/>)", 0, 0, 0, 0xFFFFFFFF},
        {R"(<Text lineHeight=" 30 "/>)", 30, 0, 0, 0xFFFFFFFF},
        {R"(<Text dxShadow="2px" dyShadow="nan"/>)", 0, 0, 0, 0xFFFFFFFF},
        {R"(<Text dxShadow="-2" dyShadow="1.5"/>)", 0, -2, 1.5f, 0xFFFFFFFF},
        {R"(<Text color="-1"/>)", 0, 0, 0, 0xFFFFFFFF},
        {R"(<Text color="1ff00ff00"/>)", 0, 0, 0, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        Label label;
        read(label, c.xml);
        EXPECT_EQ(label.getLineHeight(), c.lineHeight) << c.xml;
        EXPECT_FLOAT_EQ(label.getShadowOffset().x, c.dx) << c.xml;
        EXPECT_FLOAT_EQ(label.getShadowOffset().y, c.dy) << c.xml;
        EXPECT_EQ(label.getTextColor(), c.color) << c.xml;
    }
}

TEST_F(Labels, FitsItsHeightToTheWrappedText)
{
    Label label;
    read(label, R"(<Text font="Body" text="one two three four five six" width="90"/>)");
    // Passing false makes the text a literal, so no translation is looked up for it.
    label.setText(false, "one two three four five six");
    label.onShow();
    const ofRectangle& bounds = label.getTextBounds();
    // More than 24 and a multiple of 24 together mean at least two full lines, without tying the
    // test to the exact place of the breaks.
    EXPECT_GT(bounds.height, 24.0f);
    EXPECT_EQ(static_cast<int>(bounds.height) % 24, 0);
    EXPECT_EQ(label.getRect().height, bounds.height);
    EXPECT_EQ(label.getRect().width, 90.0f);
    EXPECT_LE(bounds.width, 90.0f);
    EXPECT_NE(label.getWrappedText().find('\n'), std::string::npos);
}

// One line gives a height of 24. The longer text does not fit into 128 units, breaks once and
// gives 2 * 24 = 48.
TEST_F(Labels, WithoutSizeTakesTheWidestLineAtTheScreenWidth)
{
    Label label;
    read(label, R"(<Text font="Body"/>)");
    label.setText(false, "Wide");
    label.onShow();
    EXPECT_EQ(label.getRect().height, 24.0f);
    EXPECT_NEAR(label.getRect().width, body().stringWidth("Wide", true), 1.0f);
    // Wider than the screen (128 units here): wrapped at the screen width.
    Label wide;
    read(wide, R"(<Text font="Body"/>)");
    wide.setText(false, "Wide enough text");
    wide.onShow();
    EXPECT_EQ(wide.getRect().height, 48.0f);
    EXPECT_LE(wide.getRect().width, 128.0f);
}

// Three ways to end up with nothing to measure. Without formatting no bounds are computed and the
// height stays 0; with a height but no width, drawing leaves the displayed text empty; with an
// unknown font the label gets no height and must not fail.
TEST_F(Labels, NothingToFitWithoutFormattingOrWithAZeroWidth)
{
    Label plain;
    read(plain, R"(<Text font="Body" no_format="1" width="50"/>)");
    plain.setText(false, "Some text");
    plain.onShow();
    EXPECT_EQ(plain.getTextBounds().height, 0.0f);
    EXPECT_EQ(plain.getRect().height, 0.0f);

    Label narrow;
    read(narrow, R"(<Text font="Body" height="30"/>)");
    narrow.setText(false, "Some text");
    narrow.onShow();
    narrow.draw();
    EXPECT_TRUE(narrow.getDisplayedText().empty());

    Label unknown;
    read(unknown, R"(<Text font="Nope" width="50"/>)");
    unknown.setText(false, "Some text");
    unknown.onShow();
    EXPECT_EQ(unknown.getRect().height, 0.0f);
}

// No align attribute is given. The piece is placed at the label's size minus the text's size,
// rounded down to whole units on both axes.
TEST_F(Labels, DefaultAlignmentIsBottomRight)
{
    Label label;
    read(label, R"(<Text font="Body" width="200" height="100"/>)");
    label.setText(false, "Hi");
    label.onShow();
    label.draw();
    ASSERT_EQ(label.getPieces().size(), 1u);
    const float w = body().stringWidth("Hi", false);
    const float h = body().getStringBoundingBox("Hi", false, 24, 0, 0).height;
    EXPECT_FLOAT_EQ(label.getPieces()[0].x, std::floor(200 - w));
    EXPECT_FLOAT_EQ(label.getPieces()[0].y, std::floor(100 - h));
}

// getPieces() shows whether a layout exists: setting an identical text leaves it alone, a change
// empties it at once, and the next draw builds it again.
TEST_F(Labels, LayoutIsKeptUntilTheTextChanges)
{
    Label label;
    read(label, R"(<Text font="Body" width="120" height="30" align="NW"/>)");
    label.setText(false, "Same");
    label.onShow();
    label.draw();
    ASSERT_EQ(label.getPieces().size(), 1u);
    label.setText(false, "Same");
    EXPECT_EQ(label.getPieces().size(), 1u);
    label.setText(true, "Same"); // the key flag counts too
    EXPECT_TRUE(label.getPieces().empty());
    label.setText(false, "Other");
    EXPECT_TRUE(label.getPieces().empty());
    label.draw();
    ASSERT_EQ(label.getPieces().size(), 1u);
    EXPECT_EQ(label.getPieces()[0].text, "Other");
}

TEST_F(Labels, WidgetAlphaScalesTheTextAlpha)
{
    Label label;
    read(label, R"(<Text font="Body" width="120" height="30" align="NW" color="ff336699"/>)");
    label.setText(false, "Half");
    label.onShow();
    label.setAlpha(0.5f);
    label.draw();
    ASSERT_EQ(label.getPieces().size(), 1u);
    // Half of 255 is 127.5, cut down to 0x7F; the colour bytes 336699 stay as they were. With a
    // factor of 1 an alpha of 0x80 comes back unchanged.
    EXPECT_EQ(label.getPieces()[0].color, 0x7F336699u);
    EXPECT_EQ(Label::multiplyAlpha(0x80FFFFFF, 1.0f), 0x80FFFFFFu);
}

// The text splits into "A ", the image and "B". The shadow list has no entry for the image, so its
// indexes match those of the pieces up to the image and no further.
TEST_F(Labels, ShadowLeavesOutInlineImages)
{
    Label label;
    read(label, R"(<Text font="Body" width="120" height="30" align="NW" dxShadow="2" dyShadow="1"/>)");
    label.setText(false, "A {{img=star.png}}B");
    label.onShow();
    label.draw();
    ASSERT_EQ(label.getPieces().size(), 3u);
    EXPECT_EQ(label.getPieces()[1].image, "star.png");
    ASSERT_EQ(label.getShadowPieces().size(), 2u);
    EXPECT_FLOAT_EQ(label.getShadowPieces()[0].x, label.getPieces()[0].x + 2);
    EXPECT_FLOAT_EQ(label.getShadowPieces()[0].y, label.getPieces()[0].y + 1);
}

struct Ink {
    int text = 0;
    int shadow = 0;
};

// Pixels hold red in the top byte and blue in the third. The wide gap between the limits 0xC0 and
// 0x40 leaves out blended glyph edges: a half covered red pixel of about 0x80 counts as neither
// text nor shadow.
Ink countInk(const host::Pixels& px)
{
    Ink ink;
    for (int y = 0; y < rendertest::kWindowSize; ++y)
        for (int x = 0; x < rendertest::kWindowSize; ++x) {
            const std::uint32_t p = px.at(x, y);
            if ((p >> 24) > 0xC0 && ((p >> 8) & 0xFF) < 0x40)
                ++ink.text; // red
            if (((p >> 8) & 0xFF) > 0xC0 && (p >> 24) < 0x40)
                ++ink.shadow; // blue
        }
    return ink;
}

TEST_F(Labels, DrawsTextWithItsShadowForReal)
{
    Label label;
    read(label, R"(<Text font="Body" x="8" y="8" width="110" height="40" align="NW"
                   color="ffff0000" dxShadow="3" dyShadow="3" colorShadow="ff0000ff"/>)");
    // The bytes are UTF-8 for a capital T followed by two letters of two bytes each, so the
    // drawing must decode them and not go byte by byte.
    label.setText(false, "T\xC3\xBC\xC3\x9F");
    label.onShow();
    const Ink first = countInk(frame(label));
    EXPECT_GT(first.text, 20) << "the frame that lays out draws the text too, not a blank";
    EXPECT_GT(first.shadow, 5);
    // The second frame draws from the layout kept by the first, so both routes are shown to
    // produce ink.
    const host::Pixels px = frame(label);
    const Ink second = countInk(px);
    EXPECT_GT(second.text, 20);
    EXPECT_GT(second.shadow, 5);
    // The glyphs lie inside the label, from its left edge on.
    int left = 128;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if ((px.at(x, y) >> 24) > 0xC0)
                left = std::min(left, x);
    EXPECT_GE(left, 8);
    EXPECT_LE(left, 12);
}

class StubGame : public GameServices {
public:
    std::int32_t sumReactionProperty(const std::string& property) override { return property == "fire" ? -5 : 0; }
};

// A leading $ names a property that is looked up when the label is shown, here in its parent. An
// unknown one gives an empty text, and a text without $ is used as it stands.
TEST_F(Labels, PropertyLabelsShowBoundValues)
{
    Widget parent("parent");
    parent.setProperty("score", "1200");
    auto* label = new PropertyLabel();
    read(*label, R"(<PropertyText font="Body" width="100" height="30" text="$score"/>)");
    // The parent owns the label from here on; the plain pointer stays valid as long as the parent
    // lives. This must precede onShow, which needs the parent to find "score".
    parent.addOwnedChild(std::unique_ptr<Widget>(label));
    label->onShow();
    EXPECT_EQ(label->getText(), "1200");
    EXPECT_TRUE(label->isTextKey());

    PropertyLabel unbound;
    read(unbound, R"(<PropertyText font="Body" width="100" height="30" text="$missing"/>)");
    unbound.onShow();
    EXPECT_TRUE(unbound.getText().empty());

    PropertyLabel literal;
    read(literal, R"(<PropertyText font="Body" width="100" height="30" text="plain"/>)");
    literal.onShow();
    EXPECT_EQ(literal.getText(), "plain");

    StubGame game;
    GameServices::setInstance(&game);
    ReactionPropertyLabel sum;
    read(sum, R"(<ReactionPropertyText font="Body" width="100" height="30" property="fire"/>)");
    sum.onShow();
    // The game's sum of -5 is turned into text and marked as a literal, unlike the bound property
    // above, which remains a key.
    EXPECT_EQ(sum.getText(), "-5");
    EXPECT_FALSE(sum.isTextKey());
    GameServices::setInstance(nullptr);
}

TEST_F(Labels, KeysAreTranslatedAtLayout)
{
    auto& device = testsupport::FakeDevice::install();
    // The file has to exist on the fake device before the localization is set up for "DE" from
    // that folder.
    device.setFile("/loc/DE/interface.xml", "<Localization><String name=\"PLAY\">Spielen</String></Localization>");
    Localization localization("/loc", "DE");
    CharsetRetriever charset;
    localization.setLanguage("DE", charset);
    Localization::setInstance(&localization);

    Label label;
    read(label, R"(<Text font="Body" width="100" height="30" text="PLAY"/>)");
    label.layoutText(true, 0);
    EXPECT_EQ(label.getDisplayedText(), "Spielen");
    // A key without a translation is shown as the key itself, which makes it visible on screen;
    // the attribute empty="1" shows nothing instead.
    Label missing;
    read(missing, R"(<Text font="Body" width="100" height="30" text="NOPE"/>)");
    missing.layoutText(true, 0);
    EXPECT_EQ(missing.getDisplayedText(), "NOPE");
    Label empty;
    read(empty, R"(<Text font="Body" width="100" height="30" text="NOPE" empty="1"/>)");
    empty.layoutText(true, 0);
    EXPECT_EQ(empty.getDisplayedText(), "");

    // The localization is a local, so its global pointer is cleared before it goes out of scope,
    // and the fake device is uninstalled for the tests that follow.
    Localization::setInstance(nullptr);
    Device::setInstance(nullptr);
}

} // namespace
