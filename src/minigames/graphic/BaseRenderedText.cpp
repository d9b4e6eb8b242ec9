/*
 * Holds a text and measures it with its font on each size query, so the size follows setText at
 * once.
 */
#include "minigames/graphic/BaseRenderedText.h"

#include "render/font/ScalingFont.h"

namespace graphic {

BaseRenderedText::BaseRenderedText(ScalingFont* font, std::string text) : m_font(font), m_text(std::move(text))
{
}

int BaseRenderedText::getWidth() const
{
    return m_font != nullptr ? truncateToInt(m_font->stringWidth(m_text, true)) : 0;
}

int BaseRenderedText::getHeight() const
{
    return m_font != nullptr ? truncateToInt(m_font->stringHeight(m_text, true, 0)) : 0;
}

void BaseRenderedText::setText(const std::string& text)
{
    m_text = text;
    // Set even when the new text equals the old one.
    m_textChanged = true;
}

} // namespace graphic
