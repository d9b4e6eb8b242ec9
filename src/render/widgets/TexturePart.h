#pragma once

#include "core/geom/ofRectangle.h"

class ScalingImage;

// An image (not owned, may be null) and the source rectangle drawn of it, in the image's
// own virtual units.
struct TexturePart {
    TexturePart() = default;
    TexturePart(ScalingImage* image, const ofRectangle& rect) : image(image), rect(rect) { }
    // The whole image, as it reports its size; empty for a null image.
    explicit TexturePart(ScalingImage* image);

    ScalingImage* image = nullptr;
    ofRectangle rect;
};
