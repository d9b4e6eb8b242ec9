#pragma once

#include "universe/UniverseImageRef.h"

#include <cstdint>
#include <string>

// One button of a universe entry.
struct UniverseButton {
    // 2 the main store button, 1 a platform button, 0 a plain button.
    std::int32_t type = 0;
    std::string id;
    std::string click_uri;
    // On a banner, and on the entry's page.
    UniverseImageRef img_uri;
    UniverseImageRef img_uri2;
};
