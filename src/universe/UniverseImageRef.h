#pragma once

#include <string>

// An image of a universe entry: a remote URI or a resource image name as described, or,
// in copies handed to screens, a cache-folder path (`local` set).
struct UniverseImageRef {
    std::string uri;
    bool local = false;
};
