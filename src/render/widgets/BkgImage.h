#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/DynamicImage.h"

// A background picture that covers the whole screen, keeping its aspect ratio, and fits
// itself again when the screen size changes (only while shown).
class BkgImage : public DynamicImage, public EventListener {
public:
    using DynamicImage::DynamicImage;
    ~BkgImage() override;

    void onShow() override;
    void onHide() override;
    void setTexture(ScalingImage* image) override;
    // "event_screen_resized" re-fits; never consumed.
    bool processEvent(Event* event) override;

    // Centred cover of the screen on each axis whose XML size is 0; without a picture the
    // rect stays as it is.
    void fitToScreen();
};
