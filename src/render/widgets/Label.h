#pragma once

#include "core/geom/ofPoint.h"
#include "render/font/TextLayout.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class ScalingFont;

// The text widget of layouts ("Text"): one text, usually a translation key, in a named
// font, colour and alignment, wrapped to its width, with colour and image markup and an
// optional shadow. The layout is made once and kept until the text, font, size or
// alignment changes; the frame that makes it draws only the shadow.
class Label : public Widget {
public:
    Label() = default;
    explicit Label(const std::string& name) : Widget(name) { }
    ~Label() override = default;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void drawContent() override;
    // The text colour: a label's own colour changes only through setAlpha.
    void setColor(std::uint32_t color) override { m_textColor = color; }
    // Fits the label to its text.
    bool fitToChildren(bool visibleOnly = false) override;
    void onLoadResources(bool async) override { Widget::onLoadResources(async); }
    void arrangeChildren() override;

    virtual void setText(bool isKey, const std::string& text);
    virtual std::uint32_t getTextColor() const { return m_textColor; }
    // Computes the displayed text, the wrapped text and the text bounds; width 0 means the
    // label's own width.
    virtual void layoutText(bool clear, float width);

    const std::string& getText() const { return m_text; }
    bool isTextKey() const { return m_textIsKey; }
    const std::string& getDisplayedText() const { return m_displayedText; }
    const std::string& getWrappedText() const { return m_wrappedText; }
    const ofRectangle& getTextBounds() const { return m_textBounds; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return m_fontName; }
    ScalingFont* getFont() const;
    void setLineHeight(std::uint64_t height);
    std::uint64_t getLineHeight() const { return m_lineHeight; }
    void setAlign(std::uint64_t align);
    std::uint64_t getAlign() const { return m_align; }
    void setFormatEnabled(bool on) { m_noWrapping = !on; }
    void setEmptyWhenMissing(bool empty) { m_emptyWhenMissing = empty; }
    // Resizes the label to its text: its height grows to the text's, a width of 0 takes
    // the widest line. Reports success even when the font is missing.
    bool fitToText();

    bool hasShadow() const { return m_shadowOn; }
    const ofPoint& getShadowOffset() const { return m_shadowOffset; }
    std::uint32_t getShadowColor() const { return m_shadowColor; }
    void setShadow(bool on, const ofPoint& offset, std::uint32_t color);
    const TextLines& getPieces() const { return m_pieces; }
    const TextLines& getShadowPieces() const { return m_shadowPieces; }

    // The colour with its alpha byte multiplied by a widget alpha.
    static std::uint32_t multiplyAlpha(std::uint32_t color, float alpha);

private:
    int lineHeightInt() const { return static_cast<int>(m_lineHeight); }

    bool m_shadowOn = false;
    ofPoint m_shadowOffset{0.0f, 0.0f, 0.0f};
    std::uint32_t m_shadowColor = 0xFF000000u;
    TextLines m_shadowPieces;
    std::string m_fontName;
    bool m_textIsKey = false;
    std::string m_text;
    bool m_emptyWhenMissing = false;
    std::uint64_t m_align = 0x200;
    std::uint64_t m_lineHeight = 0;
    std::uint32_t m_textColor = 0xFFFFFFFFu;
    std::string m_displayedText;
    std::string m_wrappedText;
    ofRectangle m_textBounds;
    TextLines m_pieces;
    bool m_noWrapping = false;
};
