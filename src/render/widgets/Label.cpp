/*
 * Lays out and draws one text, with an optional shadow, from cached line pieces. layoutText turns
 * the source text into the displayed text, translating it when it is a key, and measures it;
 * drawContent builds the pieces when the cache is empty and then draws them. setText empties the
 * cache itself, while the font, line height and alignment setters mark the layout dirty and
 * arrangeChildren clears and measures again. fitToText sizes the widget from the measured bounds.
 */
#include "render/widgets/Label.h"

#include "core/localization/Localization.h"
#include "core/text/NumberReader.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "render/font/FontManager.h"
#include "render/widgets/Anchor.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

std::uint32_t Label::multiplyAlpha(std::uint32_t color, float alpha)
{
    // Full alpha skips the float arithmetic below, which truncates and could lose a step.
    if (alpha == 1.0f)
        return color;
    const float a = static_cast<float>(color >> 24) / 255.0f;
    // The fraction is cut off, not rounded: an opaque colour at alpha 0.5 gives 127.5, stored as
    // 0x7F.
    const auto byte = static_cast<std::uint32_t>(alpha * a * 255.0f);
    // The cap keeps an alpha above 1 from spilling past the top byte.
    return (color & 0x00FFFFFFu) | (std::min<std::uint32_t>(byte, 255u) << 24);
}

void Label::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_noWrapping = getAttrInt(element, "no_format", 0) == 1;
    setFontName(getAttrString(element, "font", ""));
    if (element->Attribute("color") != nullptr)
        setColor(getAttrHex(element, "color", m_textColor));
    if (const char* height = element->Attribute("lineHeight")) {
        // A refused height (negative ones too) is logged and the current one kept.
        const int value = readNumberOr<int>(height, -1, {basePath, getName() + " lineHeight"}, 0, INT_MAX);
        if (value >= 0)
            setLineHeight(static_cast<std::uint64_t>(value));
    }
    if (const char* align = element->Attribute("align"))
        setAlign(parseAnchor(align));
    // A text given in a layout is taken as a translation key, not as literal text.
    if (const char* text = element->Attribute("text"))
        setText(true, text);
    m_emptyWhenMissing = getAttrInt(element, "empty", 0) == 1;
    // The horizontal offset is what switches the shadow on; dyShadow and colorShadow only adjust
    // it.
    if (const char* dx = element->Attribute("dxShadow")) {
        m_shadowOffset.x = ofToFloat(dx, m_shadowOffset.x, {basePath, getName() + " dxShadow"});
        m_shadowOn = true;
    }
    if (const char* dy = element->Attribute("dyShadow"))
        m_shadowOffset.y = ofToFloat(dy, m_shadowOffset.y, {basePath, getName() + " dyShadow"});
    m_shadowColor = getAttrHex(element, "colorShadow", m_shadowColor);
}

void Label::setText(bool isKey, const std::string& text)
{
    // Setting the same text again keeps the pieces, so repeated calls cost no new layout.
    if (isKey == m_textIsKey && text == m_text)
        return;
    m_textIsKey = isKey;
    m_text = text;
    m_displayedText.clear();
    m_textBounds = ofRectangle();
    // Empty pieces are what makes the next drawContent lay the text out, so no layout pass is
    // requested here.
    m_pieces.clear();
    m_shadowPieces.clear();
}

void Label::setFontName(const std::string& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    // An empty displayed text makes fitToText measure again, now with the new font.
    m_displayedText.clear();
    m_textBounds = ofRectangle();
    setLayoutDirty();
}

ScalingFont* Label::getFont() const
{
    FontManager* fonts = FontManager::instance();
    return fonts != nullptr ? fonts->getFont(m_fontName) : nullptr;
}

void Label::setLineHeight(std::uint64_t height)
{
    if (height == m_lineHeight)
        return;
    m_lineHeight = height;
    setLayoutDirty();
}

void Label::setAlign(std::uint64_t align)
{
    if (align == m_align)
        return;
    m_align = align;
    setLayoutDirty();
}

void Label::setShadow(bool on, const ofPoint& offset, std::uint32_t color)
{
    m_shadowOn = on;
    m_shadowOffset = offset;
    m_shadowColor = color;
    // These pieces were laid out at the old offset and colour, so the next draw rebuilds them. The
    // text's own pieces depend on neither and stay.
    m_shadowPieces.clear();
}

void Label::layoutText(bool clear, float width)
{
    // drawContent passes false because it fills the pieces itself right after the call.
    if (clear) {
        m_pieces.clear();
        m_shadowPieces.clear();
    }
    ScalingFont* font = getFont();
    if (m_text.empty() || font == nullptr) {
        m_displayedText.clear();
        return;
    }
    if (width == 0.0f)
        width = getRect().width;
    // Still zero, so there is no width to wrap to. The emptied text lets a later fitToText measure
    // anew.
    if (width == 0.0f) {
        m_displayedText.clear();
        return;
    }
    // Without a localization the key itself is displayed.
    if (m_textIsKey) {
        const Localization* localization = Localization::instance();
        m_displayedText = localization != nullptr ? localization->getText(m_text, m_emptyWhenMissing) : m_text;
    } else {
        m_displayedText = m_text;
    }
    if (const Localization* localization = Localization::instance())
        localization->warnOfShownKeys(m_displayedText);
    if (m_noWrapping) {
        m_wrappedText = m_displayedText;
        // An unwrapped text is not measured; with these empty bounds fitToText leaves the label's
        // size as it is.
        m_textBounds = ofRectangle();
        return;
    }
    int widest = 0;
    int height = 0;
    m_wrappedText = wrapText(*font, m_displayedText, static_cast<int>(width), lineHeightInt(), &widest, &height);
    m_textBounds = ofRectangle(0, 0, static_cast<float>(widest), static_cast<float>(height));
}

void Label::drawContent()
{
    ScalingFont* font = getFont();
    if (font == nullptr || m_text.empty())
        return;
    const ofRectangle& bounds = getBounds();
    const ofRectangle shadowBounds(bounds.x + m_shadowOffset.x, bounds.y + m_shadowOffset.y, bounds.width,
                                   bounds.height);
    const float alpha = getAlpha();

    // The shadow goes first so that the text is painted over it.
    if (m_shadowOn) {
        const std::uint32_t color = multiplyAlpha(m_shadowColor, alpha);
        if (m_shadowPieces.empty()) {
            layoutText(false, 0.0f);
            m_shadowPieces =
                layoutTextLines(*font, shadowBounds, m_displayedText, false, color, lineHeightInt(), m_align);
            stripImagePieces(m_shadowPieces);
        }
        drawTextLines(*font, color, m_shadowPieces, lineHeightInt());
    }

    const std::uint32_t color = multiplyAlpha(m_textColor, alpha);
    if (m_pieces.empty()) {
        layoutText(false, 0.0f);
        m_pieces = layoutTextLines(*font, bounds, m_displayedText, !m_noWrapping, color, lineHeightInt(), m_align);
        if (m_shadowOn) {
            // Laid out again along with the text, using the same wrapping flag, so that both break
            // their lines alike.
            m_shadowPieces = layoutTextLines(*font, shadowBounds, m_displayedText, !m_noWrapping,
                                             multiplyAlpha(m_shadowColor, alpha), lineHeightInt(), m_align);
            stripImagePieces(m_shadowPieces);
        }
    }
    // Drawn in the frame that lays it out too: a text rewritten every second (a countdown)
    // would otherwise vanish for a frame each time.
    drawTextLines(*font, color, m_pieces, lineHeightInt());
}

bool Label::fitToChildren(bool /*visibleOnly*/)
{
    return fitToText();
}

void Label::arrangeChildren()
{
    Widget::arrangeChildren();
    layoutText(true, 0.0f);
}

void Label::onShow()
{
    Widget::onShow();
    // A label with no height yet takes one from its text; one that has a height only asks for a
    // new layout.
    if (getBounds().height == 0.0f)
        fitToText();
    else
        setLayoutDirty();
}

bool Label::fitToText()
{
    ofRectangle rect = getRect();
    if (getFont() == nullptr)
        return true;
    // A label without a width wraps at the screen's virtual width, and below takes the width of
    // its widest line.
    const float width = rect.width != 0.0f ? rect.width : widgetServices().getVirtualWidth();
    if (m_displayedText.empty())
        layoutText(true, width);
    // The height only grows: a label 40 high stays 40 for a text of 25 and becomes 60 for a text
    // of 60.
    rect.height = std::max(rect.height, m_textBounds.height);
    if (rect.width == 0.0f)
        rect.width = m_textBounds.width;
    setRect(rect);
    return true;
}
