#pragma once

#include "animation/Easing.h"
#include "animation/EffectorGroup.h"
#include "core/time/ZTime.h"
#include "online/FeaturedManager.h"
#include "render/widgets/Widget.h"

#include <string>

class ZImage;

// Shows the featured banners one at a time in an endless cycle: a wait, the picture shoots
// in from the left screen edge, pulses once, stays a while and slides out. A tap opens the
// banner's link, records the click and reports it. The size is the shown picture's.
class FeaturedImage : public Widget {
public:
    enum State { kConstructed = 0, kWaiting, kTaking, kSlidingIn, kShowing, kPulsing, kShowingAfterPulse, kSlidingOut };

    static constexpr double kFirstWaitSeconds = 2.0;
    static constexpr double kSlideSeconds = 1.0;
    static constexpr double kBeforePulseSeconds = 3.0;
    static constexpr double kPulseSeconds = 1.0;
    static constexpr double kAfterPulseSeconds = 7.0;
    // With no banner to show, the manager (and the disk) is asked again after this long.
    static constexpr double kRetrySeconds = 1.0;

    FeaturedImage();
    explicit FeaturedImage(const std::string& name);
    ~FeaturedImage() override;

    void onShow() override;
    void update(const ZTime& dt) override;
    void drawContent() override { }
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // A cancelled touch acts on nothing.
    void touchCancelled(const ofPoint& point) override { m_pressed = false; }

    // The manager asked for banners (not owned); the application's while none is given.
    void setManager(FeaturedManager* manager) { m_manager = manager; }

    int getState() const { return m_state; }
    const FeaturedManager::BannerInfo& getBanner() const { return m_banner; }
    ZImage* getPicture() const { return m_picture; }

    static float easeFeaturedPop(float x);
    static float easeFeaturedWave(float x);

private:
    FeaturedManager* manager() const;
    void setState(int state);
    void takeNextBanner();
    // The picture moves horizontally over the slide's time; its visibility is set after the delay.
    void slide(const ofPoint& from, const ofPoint& to, EasingFunction easing, bool visible, ZTime visibleDelay);
    bool hasPicture() const;
    bool insideBounds(const ofPoint& point) const;
    ofPoint offScreenLeft() const;

    FeaturedManager::BannerInfo m_banner;
    std::string m_loadedPath;
    ZImage* m_picture = nullptr; // child, owned by the widget tree
    int m_state = kConstructed;
    ZTime m_stateTime;
    bool m_pressed = false;
    bool m_clicked = false;
    EffectorGroup m_effects;
    // Time left before state 2 asks again after finding nothing to show.
    ZTime m_retryIn;
    FeaturedManager* m_manager = nullptr;
};
