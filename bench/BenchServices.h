#pragma once

#include "core/app/ApplicationFrame.h"
#include "render/widgets/PictureServices.h"

#include <optional>
#include <string>

class ElementImagesManager2;
class ImageManager;

namespace bench {

// The image set every drawing benchmark reads.
inline const std::string kImageSet = "1024x768";

// The picture services a benchmark hands its widgets: its own image manager.
class BenchPictures : public PictureServices {
public:
    ImageManager* getImageManager() override { return images; }
    ImageManager* images = nullptr;
};

// The application frame a benchmark needs: the element atlas and the one image set.
class BenchFrame : public ApplicationFrame {
public:
    ElementImagesManager2* getElementImagesManager() const override { return atlas; }
    std::optional<std::string> imageDirectory(int priority) const override
    {
        return priority == 0 ? std::optional<std::string>(kImageSet) : std::nullopt;
    }
    ElementImagesManager2* atlas = nullptr;
};

} // namespace bench
