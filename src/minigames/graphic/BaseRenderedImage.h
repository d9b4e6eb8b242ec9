#pragma once

#include "minigames/graphic/Graphic.h"

namespace graphic {

// The common base of the image nodes.
class BaseRenderedImage : public Graphic { };

} // namespace graphic
