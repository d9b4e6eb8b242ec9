#pragma once

#include <string>
#include <vector>

class Widget;
struct UniverseImageRef;

// Puts universe pictures into the named images of a banner or page and holds the image
// manager's references until they are released (on hide, or when the holder goes).
class UniverseImageFiller {
public:
    UniverseImageFiller() = default;
    ~UniverseImageFiller();
    UniverseImageFiller(const UniverseImageFiller&) = delete;
    UniverseImageFiller& operator=(const UniverseImageFiller&) = delete;

    // The image child of that name (searched recursively in root) gets the picture and takes
    // its size; nothing for an empty reference or without such a child.
    void setImage(Widget* root, const std::string& name, const UniverseImageRef& ref);
    void releaseAll();
    // A refill takes the new references before the old ones go, so that a picture shown
    // again is not unloaded in between.
    void beginRefill();
    void endRefill();

private:
    struct Held {
        std::string key;
        bool byPath = false;
    };
    std::vector<Held> m_held;
    std::vector<Held> m_previous;
};
