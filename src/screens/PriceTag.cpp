/*
 * Shows an icon and a text together as one price label. Only the icon is a child widget; the label
 * stays outside the tree and serves to hold, measure and lay out the text, which drawContent()
 * draws itself. fitToText() sizes the tag around both parts, and arrangeChildren() turns the
 * label's anchor into m_iconOffset and m_textOffset. The icon's path can be set at any time, but
 * its image is loaded only between onLoadResources() and onUnloadResources().
 */
#include "screens/PriceTag.h"

#include "core/text/NumberReader.h"
#include "core/text/XmlReaders.h"
#include "render/font/ScalingFont.h"
#include "render/font/TextLayout.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/Anchor.h"

#include <tinyxml.h>

#include <climits>

PriceTag::PriceTag()
{
    addChild(&m_icon);
}

PriceTag::~PriceTag()
{
    // The icon is a member, not a heap object, so it must leave the child list before the base
    // destructor deals with the children.
    m_icon.removeFromParent();
}

void PriceTag::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    setColor(0xFFFFFFFFu);
    if (element == nullptr)
        return;
    m_label.setFontName(getAttrString(element, "font", ""));
    // A colour that is not wholly hexadecimal is logged and the label's own kept.
    m_label.setColor(getAttrHex(element, "color", m_label.getTextColor()));
    const char* lineHeight = element->Attribute("lineHeight");
    const int height =
        lineHeight ? readNumberOr<int>(lineHeight, 0, {basePath, getName() + " lineHeight"}, 0, INT_MAX) : 0;
    m_label.setLineHeight(static_cast<std::uint64_t>(height));
    if (const char* align = element->Attribute("align"))
        m_label.setAlign(parseAnchor(align));
    if (const char* text = element->Attribute("text"))
        setText(text, true);
    m_space = getAttrFloat(element, "space", 0.0f);
    m_iconPath = getAttrString(element, "price_icon", kDefaultIcon);
    // An attribute that is present but empty gets the default icon, just as a missing one does.
    if (m_iconPath.empty())
        m_iconPath = kDefaultIcon;
    // In the tag's own coordinates, hence the origin at 0, 0 wherever the tag stands.
    m_labelRect = ofRectangle(0, 0, getRect().width, getRect().height);
    m_label.setRect(m_labelRect);
}

void PriceTag::setText(const std::string& text, bool isKey)
{
    m_label.setText(isKey, text);
    setLayoutDirty();
}

void PriceTag::setIcon(const std::string& path)
{
    const std::string wanted = path.empty() ? std::string(kDefaultIcon) : path;
    // Before loading, the path is just noted for onLoadResources(). Afterwards the old image is
    // unloaded first, then the new one is loaded and the layout marked dirty, since its
    // proportions may differ.
    if (!m_resourcesLoaded) {
        m_iconPath = wanted;
        return;
    }
    m_icon.onUnloadResources();
    m_iconPath = wanted;
    m_icon.setImagePath(m_iconPath);
    m_icon.onLoadResources(false);
    setLayoutDirty();
}

void PriceTag::onLoadResources(bool async)
{
    Widget::onLoadResources(async);
    m_icon.setImagePath(m_iconPath);
    // Passes false whatever `async` says; getIconWidth() and arrangeChildren() depend on the
    // icon's texture.
    m_icon.onLoadResources(false);
    m_resourcesLoaded = true;
}

void PriceTag::onUnloadResources()
{
    m_resourcesLoaded = false;
    m_icon.onUnloadResources();
    // A path from setIcon() or the XML lasts until here; the next load uses the default icon
    // unless another is set first.
    m_iconPath = kDefaultIcon;
    Widget::onUnloadResources();
}

float PriceTag::iconHeight() const
{
    if (m_label.getLineHeight() != 0)
        return static_cast<float>(m_label.getLineHeight());
    ScalingFont* font = m_label.getFont();
    // Without a line height and a font the height is 0, which makes the icon's width 0 as well.
    return font != nullptr ? font->getLineHeight() : 0.0f;
}

float PriceTag::getIconWidth() const
{
    ScalingImage* texture = m_icon.getTexture();
    if (texture == nullptr || texture->getHeight() <= 0.0f)
        return 0.0f;
    // Scales the image to the line height and keeps its proportions: at a height of 40, a 64 by 32
    // texture becomes 80 wide. The check above prevents a division by zero.
    return iconHeight() * texture->getWidth() / texture->getHeight();
}

bool PriceTag::fitToText()
{
    m_label.setRect(ofRectangle(0, 0, 0, m_labelRect.height));
    m_label.layoutText(true, 0.0f);
    m_label.fitToText();
    const ofRectangle& text = m_label.getTextBounds();
    ofRectangle own = getRect();
    // The icon counts for 0.8 of its width because the text begins over its last fifth. An icon of
    // 40, a text of 100 and a space of 5 give 32 + 100 + 5 = 137.
    own.width = 0.8f * getIconWidth() + text.width + m_space;
    own.height = std::max(iconHeight(), text.height);
    m_labelRect = ofRectangle(0, 0, own.width, own.height);
    setRect(own);
    return true;
}

void PriceTag::arrangeChildren()
{
    Widget::arrangeChildren();
    // Without a texture the offsets keep their former values and the text is drawn where it was.
    if (m_icon.getTexture() == nullptr)
        return;
    m_label.setRect(m_labelRect);
    m_label.layoutText(true, 0.0f);
    m_label.fitToText();
    const float tw = m_label.getTextBounds().width;
    const float th = m_label.getTextBounds().height;
    const float W = getRect().width;
    const float H = getRect().height;
    const float lw = m_label.getRect().width;
    const float lh = m_label.getRect().height;
    const float h = iconHeight();
    const float w = getIconWidth();
    const unsigned align = m_label.getAlign();
    switch (anchor::horizontal(align)) {
    case anchor::kLeft:
        m_iconOffset.x = 0;
        // With an icon 40 wide and a space of 5 the text starts at 37, the same overlap that
        // fitToText() reckons with.
        m_textOffset.x = 0.8f * w + m_space;
        break;
    case anchor::kHCenter:
        // Centres on the icon's full width, then overlaps: a tag of 200, an icon of 40 and a text
        // of 100 put the icon at 30 and, with a space of 5, the text at 67.
        m_iconOffset.x = (W - (w + tw)) / 2;
        m_textOffset.x = m_iconOffset.x + 0.8f * w + m_space;
        break;
    case anchor::kRight:
        m_iconOffset.x = lw - tw - 0.8f * w;
        m_textOffset.x = lw - tw + m_space;
        break;
    default:
        break;
    }
    switch (anchor::vertical(align)) {
    case anchor::kTop:
        m_textOffset.y = 0;
        m_iconOffset.y = 0;
        break;
    case anchor::kVCenter:
        m_textOffset.y = (H - th) / 2;
        // The icon is centred by 0.8 of the text's height, so it sits a little lower than the
        // text: for a tag of 50 and a text of 40, the text is at 5 and the icon at 9.
        m_iconOffset.y = (H - 0.8f * th) / 2;
        break;
    case anchor::kBottom:
        m_textOffset.y = lh - th;
        m_iconOffset.y = lh - th;
        break;
    default:
        break;
    }
    m_icon.setRect(ofRectangle(m_iconOffset.x, m_iconOffset.y, w, h));
}

void PriceTag::drawContent()
{
    ScalingFont* font = m_label.getFont();
    if (font == nullptr || m_label.getText().empty())
        return;
    // Covers a text that has not been laid out yet, for example when arrangeChildren() returned
    // early for want of a texture.
    if (m_label.getDisplayedText().empty())
        m_label.layoutText(false, 0.0f);
    const ofRectangle& text = m_label.getTextBounds();
    // The tag's alpha reaches the text through the colour multiplier of the draw bracket
    // (Widget::beginDraw); multiplying here as well would halve it twice.
    const std::uint32_t colour = m_label.getTextColor();
    const int lineHeight = static_cast<int>(m_label.getLineHeight());
    const ofRectangle rect(m_textOffset.x, m_textOffset.y, text.width, text.height);
    const std::string& shown = m_label.getDisplayedText();
    // The lines are kept between frames and rebuilt when an input differs. Whatever is passed to
    // layoutTextLines() and can change must be compared here and stored in m_linesFrom, or old
    // lines would go on being drawn.
    const bool same = m_linesFrom.font == font && m_linesFrom.rect == rect && m_linesFrom.text == shown &&
                      m_linesFrom.colour == colour && m_linesFrom.lineHeight == lineHeight &&
                      m_linesFrom.align == m_label.getAlign();
    if (!same) {
        m_lines = layoutTextLines(*font, rect, shown, false, colour, lineHeight, m_label.getAlign());
        m_linesFrom = {font, rect, shown, colour, lineHeight, m_label.getAlign()};
    }
    drawTextLines(*font, colour, m_lines, lineHeight);
}
