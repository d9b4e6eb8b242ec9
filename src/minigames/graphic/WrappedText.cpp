/*
 * Wraps text into its box and reuses the result between draws. layoutLines decides whether the
 * kept lines still fit by comparing the box, the line height and the content scale with those of
 * the last layout; setText marks them stale as well. drawSelf goes through it, then draws the
 * quads if they could be built and the lines otherwise. The node colour is applied only at
 * drawing, so a new colour needs no new layout.
 */
#include "minigames/graphic/WrappedText.h"

#include "render/font/ScalingFont.h"

#include <algorithm>
#include <cstdint>

namespace graphic {

namespace {
// "C": centred both ways, snapped to whole units.
constexpr std::uint64_t kCentred = 546;
// A fixed colour for the layout; drawSelf passes the real one with each draw.
constexpr std::uint32_t kLayoutColor = 0xFFFFFFFFu;

std::uint32_t channel(float value, int shift)
{
    // Clamping comes before the shift so that a value cannot spill into the next channel: 300
    // becomes 255 and -5 becomes 0.
    return static_cast<std::uint32_t>(std::clamp(truncateToInt(value), 0, 255)) << shift;
}

// The node colour as the line drawing takes it (0xAARRGGBB), clamped as ofSetColor does.
std::uint32_t packedColor(const ofColor& color)
{
    return channel(color.a, 24) | channel(color.r, 16) | channel(color.g, 8) | channel(color.b, 0);
}
} // namespace

WrappedText::WrappedText(ScalingFont* font, std::string text)
    : StupidText(font, std::move(text)), m_lineHeight(font != nullptr ? font->getLineHeight() : -1.0f)
{
}

int WrappedText::getWidth() const
{
    return truncateToInt(getBox().x);
}

int WrappedText::getHeight() const
{
    return truncateToInt(getBox().y);
}

void WrappedText::setText(const std::string& text)
{
    StupidText::setText(text);
    m_linesValid = false;
}

const TextLines* WrappedText::layoutLines()
{
    ScalingFont* font = getFont();
    if (isTextChanged() && m_measure) {
        setTextChanged(false);
        // Width and height come from the box itself here, so measuring only cuts it to whole
        // units, 120.7 to 120; without a font the box becomes empty.
        setBox(font != nullptr ? ofPoint(static_cast<float>(getWidth()), static_cast<float>(getHeight())) : ofPoint());
    }
    if (font == nullptr)
        return nullptr;
    const ofPoint& box = getBox();
    const float scale = ScalingFont::contentScale();
    // Exact comparison works because the stored values are plain copies of the ones compared.
    if (!m_linesValid || !(box == m_layoutBox) || m_lineHeight != m_layoutLineHeight || scale != m_layoutScale) {
        const ofRectangle rect(-box.x / 2.0f, -box.y / 2.0f, box.x, box.y);
        m_lines = layoutTextLines(*font, rect, getText(), true, kLayoutColor, lineHeightUnits(), kCentred);
        m_quadsBuilt = buildTextQuads(*font, m_lines, lineHeightUnits(), m_quads);
        m_linesValid = true;
        m_layoutBox = box;
        m_layoutLineHeight = m_lineHeight;
        m_layoutScale = scale;
        ++m_layoutCount;
    }
    return &m_lines;
}

void WrappedText::drawSelf()
{
    const TextLines* lines = layoutLines();
    if (lines == nullptr)
        return;
    setDrawingColor(getColor());
    const std::uint32_t color = packedColor(getColor());
    if (m_quadsBuilt)
        getFont()->drawStringQuads(m_quads, &color);
    else
        drawTextLines(*getFont(), color, *lines, lineHeightUnits());
}

int WrappedText::lineHeightUnits() const
{
    return std::max(0, truncateToInt(m_lineHeight));
}

} // namespace graphic
