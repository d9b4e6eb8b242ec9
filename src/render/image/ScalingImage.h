#pragma once

#include "render/image/ofImage.h"

#include <functional>

// The image the image manager hands out: sizes and drawing coordinates in virtual units.
// Its scale makes a picture loaded at a lower resolution (a _2 or _4 variant, a shrunken
// picture, a half-resolution set) appear at the size of the full-resolution one.
class ScalingImage : public ofImage {
public:
    ScalingImage() = default;
    ~ScalingImage() override = default;

    // With cs the content scale: the virtual size, scale × pixels / cs.
    float getWidth() override;
    float getHeight() override;
    void draw(float x, float y) override;
    void draw(float x, float y, float w, float h) override;
    // Loads with this image's shrink factor; ofImage::reloadTexture comes through here too,
    // so a reloaded picture is shrunk again.
    int loadImage(const std::string& name, bool freePixels) override;
    using ofImage::loadImage;

    float getPixelWidth() { return ofImage::getWidth(); }
    float getPixelHeight() { return ofImage::getHeight(); }

    // The source rectangle in this image's virtual units.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh);
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);

    // scale = upscale × shrink × the upscale of the directory the picture came from.
    void updateScale(float directoryUpscale);
    void setUpscale(float upscale);
    void setShrink(float shrink);
    float getScale() const { return m_scale; }
    float getUpscale() const { return m_upscale; }
    float getShrink() const { return m_shrink; }

    // Where the content scale comes from (the screen metrics); 1 while none is set. Main thread.
    static void setContentScaleSource(std::function<float()> source);
    static float contentScale();

private:
    float m_scale = 1.0f;
    float m_upscale = 1.0f;
    float m_shrink = 1.0f;
};
