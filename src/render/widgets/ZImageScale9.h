#pragma once

#include "render/widgets/ZImage.h"

// A picture drawn as a nine-patch: the corners, a third of the picture each way, keep their
// size; the edges stretch along and the centre both ways. Bounds too small for two corners
// draw the picture as a plain ZImage.
class ZImageScale9 : public ZImage {
public:
    using ZImage::ZImage;

    void drawContent() override;

    // Cell i (0..8, row by row) of r with corners cw × ch.
    static ofRectangle cellRect(int i, const ofRectangle& r, float cw, float ch);
};
