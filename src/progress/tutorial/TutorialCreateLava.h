#pragma once

#include "progress/tutorial/TutorialCreateELement.h"

// The first-combination tutorial with its built-in recipe: Fire and Earth make Lava.
class TutorialCreateLava : public TutorialCreateELement {
public:
    TutorialCreateLava() = default;
};
