#pragma once

#include "minigames/graphic/StupidText.h"
#include "render/font/TextLayout.h"

namespace graphic {

// A text wrapped to its box and centred in it. Its size is the box, which the owner sets
// (usually with measuring off). The laid-out lines are kept until the text, the box, the
// line height or the content scale changes, and with them their glyph quads.
class WrappedText : public StupidText {
public:
    WrappedText(ScalingFont* font, std::string text);

    // The box, truncated to whole units.
    int getWidth() const override;
    int getHeight() const override;
    void drawSelf() override;
    void setText(const std::string& text) override;

    float getLineHeight() const { return m_lineHeight; }
    void setLineHeight(float lineHeight) { m_lineHeight = lineHeight; }
    // Whether a text change sets the box from the size at the next draw.
    bool getMeasure() const { return m_measure; }
    void setMeasure(bool measure) { m_measure = measure; }
    // The lines as the next draw shows them: measured and laid out now when due; null
    // without a font.
    const TextLines* layoutLines();
    // How many times the lines were laid out.
    int getLayoutCount() const { return m_layoutCount; }

private:
    // The line height as the layout takes it: whole units, 0 (the font's) for a negative one.
    int lineHeightUnits() const;

    float m_lineHeight;
    bool m_measure = true;
    TextLines m_lines;
    bool m_linesValid = false;
    // The lines' glyph quads, built with the lines: a kept layout draws in a call or two.
    ofTrueTypeFont::StringQuads m_quads;
    bool m_quadsBuilt = false;
    ofPoint m_layoutBox;
    float m_layoutLineHeight = 0.0f;
    float m_layoutScale = 0.0f;
    int m_layoutCount = 0;
};

} // namespace graphic
