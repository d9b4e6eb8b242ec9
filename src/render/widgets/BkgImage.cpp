/*
 * Scales a picture to cover the screen and recomputes its rectangle on show, on a new texture and
 * on a screen resize.
 */
#include "render/widgets/BkgImage.h"

#include "core/events/Event.h"
#include "core/events/EventNames.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/PictureServices.h"

#include <algorithm>

BkgImage::~BkgImage()
{
    unlistenAll();
}

void BkgImage::onShow()
{
    DynamicImage::onShow();
    fitToScreen();
    listen(kEventScreenResized);
}

void BkgImage::onHide()
{
    unlisten(kEventScreenResized);
    DynamicImage::onHide();
}

void BkgImage::setTexture(ScalingImage* image)
{
    ZImage::setTexture(image);
    // A new picture may have other proportions, so the old rectangle cannot be kept.
    fitToScreen();
}

bool BkgImage::processEvent(Event* event)
{
    if (event != nullptr && event->name == kEventScreenResized)
        fitToScreen();
    return false;
}

void BkgImage::fitToScreen()
{
    ScalingImage* image = getTexture();
    if (image == nullptr)
        return;
    const float pw = image->getWidth();
    const float ph = image->getHeight();
    if (pw <= 0.0f || ph <= 0.0f)
        return;
    const ofRectangle screen = pictureServices().getScreenRect();
    // The larger ratio leaves no gap. A 1024 by 768 picture on a 1920 by 1080 screen gets s =
    // 1.875, so it becomes 1920 by 1440 with y at -180 when the screen starts at 0.
    const float s = std::max(screen.width / pw, screen.height / ph);
    ofRectangle rect(0.0f, 0.0f, pw, ph);
    const ofRectangle& original = getOriginalRect();
    if (original.width == 0.0f) {
        rect.x = screen.x + (screen.width - s * pw) / 2.0f;
        rect.width = s * pw;
    }
    if (original.height == 0.0f) {
        rect.y = screen.y + (screen.height - s * ph) / 2.0f;
        rect.height = s * ph;
    }
    setRect(rect);
}
