#pragma once

#include "minigames/graphic/StupidText.h"

namespace graphic {

// The one-line text the games use for score pop-ups and status lines.
class RenderedText : public StupidText {
public:
    RenderedText(ScalingFont* font, std::string text) : StupidText(font, std::move(text)) { }
};

} // namespace graphic
