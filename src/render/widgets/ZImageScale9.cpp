/*
 * Draws a picture in nine cells that share one corner size between source and target, so the
 * corners are copied unscaled and only the middle row and column stretch. Bounds that cannot hold
 * two corners go to the inherited drawPicture.
 */
#include "render/widgets/ZImageScale9.h"

#include "render/gl/ofGraphics.h"
#include "render/image/ScalingImage.h"

ofRectangle ZImageScale9::cellRect(int i, const ofRectangle& r, float cw, float ch)
{
    return imagegeometry::nineCell(i, r, cw, ch);
}

void ZImageScale9::drawContent()
{
    Widget::drawContent();
    const TexturePart& part = getTexturePart();
    const ofRectangle& bounds = getBounds();
    if (part.image == nullptr || bounds.width == 0.0f || bounds.height == 0.0f || part.rect.width == 0.0f ||
        part.rect.height == 0.0f)
        return;
    const float cw = part.rect.width / 3.0f;
    const float ch = part.rect.height / 3.0f;
    // A 90 × 60 part has 30 × 20 corners, so bounds 59 wide are drawn plain, while 200 × 100
    // leaves a centre of 140 × 60. Content mode and flip count only in the plain case.
    if (bounds.width < 2.0f * cw || bounds.height < 2.0f * ch) {
        drawPicture();
        return;
    }
    ofSetColor(255, 255, 255, 255);
    for (int i = 0; i < 9; ++i) {
        const ofRectangle s = cellRect(i, part.rect, cw, ch);
        const ofRectangle d = cellRect(i, bounds, cw, ch);
        part.image->drawSubsection(d.x, d.y, d.width, d.height, s.x, s.y, s.width, s.height);
    }
}
