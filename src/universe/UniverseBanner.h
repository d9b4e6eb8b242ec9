#pragma once

#include "universe/UniverseButton.h"
#include "universe/UniverseImageRef.h"

#include <string>
#include <vector>

// One entry (one game) of the universe description.
struct UniverseBanner {
    std::string id;
    UniverseImageRef banner_uri;
    // Rebuilt in the order of `order` once loaded.
    std::vector<UniverseButton> buttons;
    std::vector<std::string> order;
    UniverseImageRef game_img;
    UniverseImageRef game_img2;
    UniverseImageRef icon;
    std::string desc1;
    std::string desc2;
    std::string desc3;
    std::string desc4;
    std::vector<UniverseImageRef> scr;
    // False for an empty or unreadable entry text, or one without a banner picture.
    bool valid = true;
};
