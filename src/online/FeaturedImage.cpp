/*
 * Shows promotion banners one after another, driven by a state machine in update(). It waits,
 * takes a banner and loads its image, slides it in from the left, pulses it once, slides it out
 * and waits again. Two things move the states on: time spent in the state and the end of the
 * running effects. A tap is noted in m_clicked by touchUp() and acted on by update(). The loaded
 * image is held through the image manager under m_loadedPath and must be released by that same
 * path.
 */
#include "online/FeaturedImage.h"

#include "animation/EffectorWidgetAlpha.h"
#include "animation/EffectorWidgetMove.h"
#include "animation/ValueActions.h"
#include "core/device/Device.h"
#include "core/events/EventBus.h"
#include "core/events/EventNames.h"
#include "render/image/ImageManager.h"
#include "render/widgets/PictureServices.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"

#include <cmath>
#include <numbers>
#include <vector>

FeaturedImage::FeaturedImage() : FeaturedImage(std::string())
{
}

FeaturedImage::FeaturedImage(const std::string& name) : Widget(name)
{
    m_picture = new ZImage("featured_picture");
    m_picture->setOwnedByParent(true);
    m_picture->setVisible(false);
    addChild(m_picture, 0);
}

// The effects point at the picture, so they go first. The texture is detached before its image is
// released.
FeaturedImage::~FeaturedImage()
{
    m_effects.clear();
    if (m_picture != nullptr && m_picture->getTexture() != nullptr) {
        m_picture->clearTexture();
        if (ImageManager* images = pictureServices().getImageManager())
            images->releaseImage(m_loadedPath, true);
    }
}

// Rises fast to full, then overshoots in a fading wave. At x = 0.025 it gives sqrt(0.25) = 0.5 and
// at x = 0.1 it reaches 1. From there y runs from 0 to 1 over two sine periods: x = 0.2125 gives y
// = 0.125 and about 1.0875. The fading factor makes it end at 1, so the picture rests at its
// target.
float FeaturedImage::easeFeaturedPop(float x)
{
    if (x <= 0.1f)
        return std::sqrt(10.0f * std::max(x, 0.0f));
    const float y = (x - 0.1f) / 0.9f;
    return 1.0f + 0.1f * (1.0f - y) * std::sin(4.0f * std::numbers::pi_v<float> * y);
}

// Two full sine periods, 0 at both ends, so the pulse closes at the scale it began with.
float FeaturedImage::easeFeaturedWave(float x)
{
    return std::sin(4.0f * std::numbers::pi_v<float> * x);
}

// A manager set on this widget takes precedence over the shared one.
FeaturedManager* FeaturedImage::manager() const
{
    return m_manager != nullptr ? m_manager : FeaturedManager::instance();
}

void FeaturedImage::onShow()
{
    Widget::onShow();
    m_effects.clear();
    m_picture->setVisible(false);
    if (m_state != kWaiting) {
        m_state = kWaiting;
        m_stateTime = ZTime::zero;
    }
}

void FeaturedImage::update(const ZTime& dt)
{
    Widget::update(dt);
    m_effects.update(dt);
    m_stateTime += dt;
    const double seconds = m_stateTime.milliseconds() / 1000.0;
    switch (m_state) {
    case kWaiting:
        if (seconds > kFirstWaitSeconds)
            setState(kTaking);
        break;
    case kTaking:
        // Entering a state sets m_retryIn to zero, so the first attempt comes with the first
        // update in this state; later ones wait for the retry time set by takeNextBanner().
        m_retryIn -= dt;
        if (m_retryIn.milliseconds() <= 0.0)
            takeNextBanner();
        break;
    case kSlidingIn:
        if (m_effects.isFinished())
            setState(kShowing);
        break;
    case kShowing:
        // A tap skips the pulse. One made during the pulse stays noted and takes effect in the
        // state after it.
        if (m_clicked)
            setState(kSlidingOut);
        else if (seconds > kBeforePulseSeconds)
            setState(kPulsing);
        break;
    case kPulsing:
        if (m_effects.isFinished())
            setState(kShowingAfterPulse);
        break;
    case kShowingAfterPulse:
        if (seconds > kAfterPulseSeconds || m_clicked)
            setState(kSlidingOut);
        break;
    case kSlidingOut:
        // Cleared on each update of the slide, so a tap on the leaving banner does not cut the
        // next one short.
        m_clicked = false;
        if (m_effects.isFinished())
            setState(kWaiting);
        break;
    default:
        break;
    }
}

void FeaturedImage::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_stateTime = ZTime::zero;
    m_retryIn = ZTime::zero;
    switch (state) {
    case kSlidingIn:
        // From off the screen, not from where the picture stood; shown at once.
        slide(offScreenLeft(), ofPoint(), &FeaturedImage::easeFeaturedPop, true, ZTime::zero);
        break;
    case kPulsing: {
        m_effects.clear();
        auto* pulse = new ActionScale();
        pulse->setTarget(m_picture);
        pulse->setDuration(ZTime::fromSeconds(kPulseSeconds));
        pulse->setFrom(1.0f);
        pulse->setTo(1.05f);
        pulse->setEasing(&FeaturedImage::easeFeaturedWave);
        m_effects.add(pulse, true);
        break;
    }
    case kSlidingOut:
        // Hidden as the move ends.
        slide(ofPoint(), offScreenLeft(), &Easing::linear, false, ZTime::fromSeconds(kSlideSeconds));
        break;
    default:
        break;
    }
}

void FeaturedImage::slide(const ofPoint& from, const ofPoint& to, EasingFunction easing, bool visible,
                          ZTime visibleDelay)
{
    m_effects.clear();
    // A pulse cut off by onShow() may have left the picture at another scale.
    m_picture->setScale(1.0f);
    auto* move = EffectorWidgetMove::createMoveTo(m_picture, to, easing, 0.0f, static_cast<float>(kSlideSeconds));
    move->setFrom(from);
    m_effects.add(move, true);
    auto* visibility = new EffectorWidgetSetVisible(visible);
    visibility->setTarget(m_picture);
    visibility->setDelay(visibleDelay);
    visibility->setDuration(ZTime::zero);
    m_effects.add(visibility, true);
}

bool FeaturedImage::hasPicture() const
{
    return m_picture->getTexture() != nullptr;
}

// Gives back the former image, asks for the next banner and tries to load it. On failure the state
// stays kTaking with a retry time set, so update() calls this again; on success the slide in
// starts.
void FeaturedImage::takeNextBanner()
{
    ImageManager* images = pictureServices().getImageManager();
    if (m_banner.isUsable() && hasPicture()) {
        m_picture->setVisible(false);
        m_picture->clearTexture();
        if (images != nullptr)
            images->releaseImage(m_loadedPath, true);
    }
    FeaturedManager* banners = manager();
    m_banner = banners != nullptr ? banners->getNextBanner() : FeaturedManager::BannerInfo();
    if (!m_banner.isUsable() || images == nullptr) {
        m_retryIn = ZTime::fromSeconds(kRetrySeconds);
        return;
    }
    const float scale = widgetServices().getContentScale();
    std::vector<std::string> candidates{m_banner.image};
    if (scale > 1.0f) {
        std::string plain = m_banner.image;
        if (const std::size_t at = plain.find("@2x"); at != std::string::npos)
            plain.erase(at, 3);
        candidates.push_back(plain);
    }
    ScalingImage* image = nullptr;
    for (std::size_t i = 0; i < candidates.size() && image == nullptr; ++i) {
        image = images->getImageFromPath(candidates[i]);
        if (image == nullptr)
            continue;
        // The path that really loaded is kept, which may differ from m_banner.image; the release
        // needs this one.
        m_loadedPath = candidates[i];
        // Index 1 is the plain image, which has to be told the content scale.
        if (i == 1)
            image->updateScale(scale);
    }
    m_picture->setTexture(image);
    if (image == nullptr) {
        m_loadedPath.clear();
        banners->markImageMissing();
        m_retryIn = ZTime::fromSeconds(kRetrySeconds);
        return;
    }
    m_picture->setRect(ofRectangle(0.0f, 0.0f, image->getWidth(), image->getHeight()));
    setSize(m_picture->getBounds());
    setState(kSlidingIn);
}

// Takes the point one picture width left of the screen's origin and converts it to this widget's
// coordinates, where the slide is played. Dropping y and z keeps the slide horizontal at the
// widget's own height.
ofPoint FeaturedImage::offScreenLeft() const
{
    ofPoint point = getInverseWorldMatrix().apply(ofPoint(-m_picture->getBounds().width, 0.0f, 0.0f));
    point.y = 0.0f;
    point.z = 0.0f;
    return point;
}

bool FeaturedImage::insideBounds(const ofPoint& point) const
{
    // The point is in the coordinates outside this widget, so the local matrix is undone before
    // comparing with the bounds.
    return getBounds().containsStrictly(getLocalMatrix().inverted().apply(point));
}

bool FeaturedImage::touchDown(const ofPoint& point)
{
    if (!insideBounds(point) || !m_banner.isUsable() || !hasPicture())
        return false;
    m_pressed = true;
    return true;
}

void FeaturedImage::touchUp(const ofPoint& point)
{
    if (!m_banner.isUsable() || !hasPicture())
        return;
    // A tap needs both the press and the release inside; the press is forgotten either way, so a
    // later release alone does not count.
    const bool tapped = m_pressed && insideBounds(point);
    m_pressed = false;
    if (!tapped)
        return;
    if (FeaturedManager* banners = manager())
        banners->onBannerClicked();
    // The event gets a pointer to a copy, so a receiver that writes to it leaves m_banner
    // unchanged.
    std::string id = m_banner.id;
    dispatchNamedEvent(kEventBannerClick, nullptr, &id);
    if (Device* device = Device::instance())
        device->openUrl(m_banner.url);
    m_clicked = true;
}
