#pragma once

#include "minigames/graphic/BaseRenderedImage.h"

class ScalingImage;

namespace graphic {

// A picture of the image manager, centred on the node and tinted by its colour. The
// picture is borrowed: the creator got it from the image manager and releases it.
class RenderedImage : public BaseRenderedImage {
public:
    explicit RenderedImage(ScalingImage* image = nullptr) : m_image(image) { }

    // The picture's size in virtual units; 0 x 0 without one.
    int getWidth() const override;
    int getHeight() const override;
    void drawSelf() override;
    virtual ScalingImage* getImage() const { return m_image; }
    // The node's topLeft follows only at the next position or scale setter.
    void setImage(ScalingImage* image) { m_image = image; }

private:
    ScalingImage* m_image; // not owned
};

} // namespace graphic
