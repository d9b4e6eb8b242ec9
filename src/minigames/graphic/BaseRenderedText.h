#pragma once

#include "core/geom/ofPoint.h"
#include "minigames/graphic/Graphic.h"

#include <string>

class ScalingFont;

namespace graphic {

// A text node: a UTF-8 text in a borrowed font of the font manager, drawn centred in its
// box (x the width, y the height). The base draws nothing.
class BaseRenderedText : public Graphic {
public:
    BaseRenderedText(ScalingFont* font, std::string text);

    // The text measured with the font; 0 x 0 without a font.
    int getWidth() const override;
    int getHeight() const override;
    // The next draw measures the box again.
    virtual void setText(const std::string& text);

    const std::string& getText() const { return m_text; }
    ScalingFont* getFont() const { return m_font; }
    const ofPoint& getBox() const { return m_box; }
    void setBox(const ofPoint& box) { m_box = box; }
    bool isTextChanged() const { return m_textChanged; }

protected:
    void setTextChanged(bool changed) { m_textChanged = changed; }

private:
    ScalingFont* m_font; // not owned
    std::string m_text;
    ofPoint m_box;
    bool m_textChanged = true;
};

} // namespace graphic
