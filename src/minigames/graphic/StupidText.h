#pragma once

#include "minigames/graphic/BaseRenderedText.h"

namespace graphic {

// One line of text, measured at the first draw after each change of the text.
class StupidText : public BaseRenderedText {
public:
    StupidText(ScalingFont* font, std::string text) : BaseRenderedText(font, std::move(text)) { }

    void drawSelf() override;
};

} // namespace graphic
