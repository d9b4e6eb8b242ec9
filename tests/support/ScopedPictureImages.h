#pragma once

#include "render/widgets/PictureServices.h"

class ImageManager;

namespace testsupport {

// Picture services whose image manager is the one given, installed for the scope.
class ScopedPictureImages : public PictureServices {
public:
    explicit ScopedPictureImages(ImageManager* images) : m_images(images) { setPictureServices(this); }
    ~ScopedPictureImages() override { setPictureServices(nullptr); }
    ScopedPictureImages(const ScopedPictureImages&) = delete;
    ScopedPictureImages& operator=(const ScopedPictureImages&) = delete;

    ImageManager* getImageManager() override { return m_images; }

private:
    ImageManager* m_images;
};

} // namespace testsupport
