/*
 * Draws a borrowed picture around the node's origin with whole-number sizes; the halving is an
 * integer division, so a width of 51 starts at -25, and without a picture nothing is drawn.
 */
#include "minigames/graphic/RenderedImage.h"

#include "render/image/ScalingImage.h"

namespace graphic {

int RenderedImage::getWidth() const
{
    return m_image != nullptr ? truncateToInt(m_image->getWidth()) : 0;
}

int RenderedImage::getHeight() const
{
    return m_image != nullptr ? truncateToInt(m_image->getHeight()) : 0;
}

void RenderedImage::drawSelf()
{
    if (m_image == nullptr)
        return;
    setDrawingColor(getColor());
    const int w = getWidth();
    const int h = getHeight();
    m_image->draw(static_cast<float>(-(w / 2)), static_cast<float>(-(h / 2)), static_cast<float>(w),
                  static_cast<float>(h));
}

} // namespace graphic
