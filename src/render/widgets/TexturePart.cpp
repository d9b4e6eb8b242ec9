/*
 * Builds the part covering a whole image from its reported size.
 */
#include "render/widgets/TexturePart.h"

#include "render/image/ScalingImage.h"

TexturePart::TexturePart(ScalingImage* whole) : image(whole)
{
    if (whole)
        rect = ofRectangle(0.0f, 0.0f, whole->getWidth(), whole->getHeight());
}
