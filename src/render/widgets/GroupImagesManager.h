#pragma once

#include "render/widgets/TexturePart.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

class ImageManager;
class ScalingImage;

// The pictures of the element groups: cells of picture sheets named by a background
// description ("groups/groups.xml" of the image set), with each group's background colour.
// Loaded once; the sheets stay referenced in the image manager until the manager dies.
class GroupImagesManager {
public:
    GroupImagesManager() = default;
    virtual ~GroupImagesManager();
    GroupImagesManager(const GroupImagesManager&) = delete;
    GroupImagesManager& operator=(const GroupImagesManager&) = delete;

    // Reads the description at the resource path and loads its sheets through the image
    // manager of the picture services. A missing description leaves it loaded and empty.
    void load(const std::string& path);
    bool isLoaded() const { return m_loaded; }

    // The picture's sheet and cell in the image's units; empty for an unknown name.
    TexturePart getImageRect(const std::string& name) const;
    // The picture's 0xAARRGGBB background colour; none for an unknown name or a layer
    // without a usable "bgcolor" (opaque white is a colour like any other).
    std::optional<std::uint32_t> getBackgroundColor(const std::string& name) const;
    // The largest cell, in the images' units.
    float getMaxWidth() const { return m_maxWidth; }
    float getMaxHeight() const { return m_maxHeight; }

private:
    struct Picture {
        TexturePart part;
        std::optional<std::uint32_t> color;
    };

    std::map<std::string, Picture> m_pictures;
    // Sheet path ("groups/" + the layer's path) → image, one reference each.
    std::map<std::string, ScalingImage*> m_sheets;
    // The manager the sheets were taken from, to give them back to.
    ImageManager* m_images = nullptr;
    float m_maxWidth = 0.0f;
    float m_maxHeight = 0.0f;
    bool m_loaded = false;
};
