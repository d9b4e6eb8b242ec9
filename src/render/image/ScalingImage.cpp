/*
 * Converts between virtual units and pixels around ofImage: sizes are multiplied by the image's
 * scale and divided by the content scale, and drawing undoes the latter.
 */
#include "render/image/ScalingImage.h"

namespace {

std::function<float()>& contentScaleSource()
{
    // A local static is built on first use, so a source can be set even during static
    // initialisation.
    static std::function<float()> source;
    return source;
}

} // namespace

void ScalingImage::setContentScaleSource(std::function<float()> source)
{
    contentScaleSource() = std::move(source);
}

float ScalingImage::contentScale()
{
    const auto& source = contentScaleSource();
    const float cs = source ? source() : 1.0f;
    // Zero, negative and NaN values all become 1, because the sizes are divided by this.
    return cs > 0.0f ? cs : 1.0f;
}

float ScalingImage::getWidth()
{
    return m_scale * ofImage::getWidth() / contentScale();
}

float ScalingImage::getHeight()
{
    return m_scale * ofImage::getHeight() / contentScale();
}

void ScalingImage::draw(float x, float y)
{
    draw(x, y, getWidth(), getHeight());
}

void ScalingImage::draw(float x, float y, float w, float h)
{
    const float cs = contentScale();
    ofImage::draw(cs * x, cs * y, cs * w, cs * h);
}

int ScalingImage::loadImage(const std::string& name, bool freePixels)
{
    return ofImage::loadImage(name, freePixels, m_shrink);
}

void ScalingImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh)
{
    const float cs = contentScale();
    // The source rectangle goes back to pixels, the inverse of getWidth: at scale 2 and content
    // scale 1, 100 units are 50 pixels.
    ofImage::drawSubsection(cs * x, cs * y, 0.0f, cs * w, cs * h, cs * sx / m_scale, cs * sy / m_scale,
                            cs * sw / m_scale, cs * sh / m_scale);
}

void ScalingImage::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh)
{
    const float cs = contentScale();
    ofImage::drawSubsection(cs * x, cs * y, z, cs * w, cs * h, cs * sx / m_scale, cs * sy / m_scale, cs * sw / m_scale,
                            cs * sh / m_scale);
}

void ScalingImage::updateScale(float directoryUpscale)
{
    m_scale = m_upscale * m_shrink * directoryUpscale;
}

void ScalingImage::setUpscale(float upscale)
{
    // Swaps the old factor for the new and keeps the shrink and directory parts: scale 4 with
    // upscale 2 becomes 2 for upscale 1. A factor of 0 would spoil the next division.
    m_scale = m_scale / m_upscale * upscale;
    m_upscale = upscale;
}

void ScalingImage::setShrink(float shrink)
{
    m_scale = m_scale / m_shrink * shrink;
    // The scale changes at once, but the pixels follow only at the next loadImage, which passes
    // m_shrink on.
    m_shrink = shrink;
}
