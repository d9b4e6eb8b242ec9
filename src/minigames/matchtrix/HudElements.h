#pragma once

#include "minigames/graphic/GraphicsContainer.h"

// The falling game's heads-up nodes (texts, pop-ups), deleted with it.
class HudElements : public graphic::GraphicsContainer { };
