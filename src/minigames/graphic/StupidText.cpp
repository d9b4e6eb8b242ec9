/*
 * Draws one line centred on the node: a changed text is measured into the box first, because the
 * start point is minus half of that box.
 */
#include "minigames/graphic/StupidText.h"

#include "render/font/ScalingFont.h"

namespace graphic {

void StupidText::drawSelf()
{
    ScalingFont* font = getFont();
    if (isTextChanged()) {
        setTextChanged(false);
        setBox(font != nullptr ? ofPoint(static_cast<float>(getWidth()), static_cast<float>(getHeight())) : ofPoint());
    }
    if (font == nullptr)
        return;
    setDrawingColor(getColor());
    const ofPoint& box = getBox();
    font->drawString(getText(), -box.x / 2.0f, -box.y / 2.0f);
}

} // namespace graphic
