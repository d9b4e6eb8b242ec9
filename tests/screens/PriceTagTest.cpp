/*
 * Tests how a price tag reads its attributes and places its icon and text. A tag is loaded from a
 * piece of XML, given a picture of known size and arranged, after which positions are compared
 * with worked numbers. Attributes that are not wholly a number must leave the defaults in place.
 */
#include "ScreenFixture.h"

#include "render/image/ScalingImage.h"
#include "render/widgets/Anchor.h"
#include "screens/PriceTag.h"

#include <tinyxml.h>

namespace {

// A picture of a fixed size that needs no GL.
class SizedImage : public ScalingImage {
public:
    SizedImage(float width, float height) : m_width(width), m_height(height) { }
    float getWidth() override { return m_width; }
    float getHeight() override { return m_height; }

private:
    float m_width, m_height;
};

// A failed assert leaves only this helper, so the calling test would go on with a tag that was
// never loaded.
void read(PriceTag& tag, const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str());
    ASSERT_NE(document.RootElement(), nullptr);
    tag.loadFromXml("layouts/test.xml", document.RootElement());
}

class PriceTags : public screentest::ScreenFixture { };

TEST_F(PriceTags, IconAndTextPlacedByAlignment)
{
    // The 40 x 40 picture is scaled to the line height, 20 x 20, and the text starts at 0.8 of the
    // icon's width, 16. Centred, the icon is at (100 - 20) / 2 = 40 and the text at 56; on the
    // right they are at 84 and 100.
    struct Case {
        const char* align;
        float iconX, textX;
    };
    // No font here: the text is 0 wide. Tag 100 wide; icon 20 x 20 (line height 20).
    const Case cases[] = {{"NW", 0, 16}, {"N", 40, 56}, {"NE", 100 - 16, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        PriceTag tag;
        read(tag, std::string("<PriceTag name='p' width='100' height='30' lineHeight='20' align='") + c.align +
                      "' color='zz00FF00' price_icon='shop/other.png'/>");
        SizedImage texture(40, 40);
        tag.icon().setTexture(&texture);
        tag.setText("250", false);
        tag.arrangeChildren();
        EXPECT_FLOAT_EQ(tag.icon().getRect().x, c.iconX);
        EXPECT_FLOAT_EQ(tag.icon().getRect().width, 20);
        EXPECT_FLOAT_EQ(tag.icon().getRect().height, 20);
        EXPECT_FLOAT_EQ(tag.getTextOffset().x, c.textX);
        EXPECT_EQ(tag.getText(), "250");
        EXPECT_EQ(tag.getColor(), 0xFFFFFFFFu);
        EXPECT_NE(tag.label().getTextColor(), 0x0000FF00u); // not entirely hexadecimal: ignored
        // The tag only borrows the picture, which is declared later and so destroyed first. It is
        // taken away before that happens.
        tag.icon().setTexture(nullptr);
    }
}

TEST_F(PriceTags, SpaceShiftsTheTextAndReloadGoesBackToTheLightning)
{
    PriceTag tag;
    read(tag, "<PriceTag name='p' width='100' height='30' lineHeight='20' align='NW' space='5' "
              "price_icon='shop/other.png'/>");
    EXPECT_EQ(tag.getIconPath(), "shop/other.png");
    SizedImage texture(40, 20);
    tag.icon().setTexture(&texture);
    tag.arrangeChildren();
    EXPECT_FLOAT_EQ(tag.icon().getRect().width, 40);
    // The icon is 40 wide at this line height, so the text starts at 0.8 * 40 = 32, plus the space
    // of 5.
    EXPECT_FLOAT_EQ(tag.getTextOffset().x, 32 + 5);
    tag.icon().setTexture(nullptr);
    tag.onUnloadResources();
    tag.onLoadResources(false);
    EXPECT_EQ(tag.getIconPath(), PriceTag::kDefaultIcon);
    tag.setIcon("");
    EXPECT_EQ(tag.getIconPath(), PriceTag::kDefaultIcon);
}

} // namespace

TEST_F(PriceTags, ALineHeightOrColourThatIsNotWhollyANumberIsRefused)
{
    struct Case {
        const char* attributes;
        std::uint64_t lineHeight;
        std::uint32_t color;
    };
    // Refused values leave a line height of 0 and white. Nine hexadecimal digits do not fit in 32
    // bits and must not be cut down to FF00FF00.
    const Case cases[] = {
        {"lineHeight='20' color='FF00FF00'", 20, 0xFF00FF00u},
        {"lineHeight='20px'", 0, 0xFFFFFFFFu},
        {"lineHeight='-20'", 0, 0xFFFFFFFFu},
        {"lineHeight='nan'", 0, 0xFFFFFFFFu},
        {"color='-1'", 0, 0xFFFFFFFFu},
        {"color='1FF00FF00'", 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        PriceTag tag;
        read(tag, std::string("<PriceTag name='p' ") + c.attributes + "/>");
        EXPECT_EQ(tag.label().getLineHeight(), c.lineHeight);
        EXPECT_EQ(tag.label().getTextColor(), c.color);
    }
}
