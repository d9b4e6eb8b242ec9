#pragma once

#include "promo/PromoLock.h"
#include "render/widgets/Widget.h"

class ScalingImage;
class ZImage;
struct PromoEntry;

// The main menu's picture of another game: after a wait it slides in from a screen edge,
// stays, pulses, stays again and slides out, then the next promo follows. A tap on it opens
// the promo's link without breaking the cycle. Its "promo_image" child shows the picture.
class MainMenuPromoWidget : public Widget {
public:
    enum ShowAnimation { kAutomatic = 0, kSlideFromLeft, kSlideFromRight, kSlideFromTop, kSlideFromBottom };
    enum State { kIdle = 0, kWaiting, kSlidingIn, kShowing, kPulsing, kShowingAfterPulse, kSlidingOut };

    static constexpr double kWaitSeconds = 2.0;
    static constexpr double kSlideSeconds = 1.0;
    static constexpr double kShowSeconds = 3.0;
    static constexpr double kPulseSeconds = 3.0;
    static constexpr double kAfterPulseSeconds = 7.0;

    MainMenuPromoWidget() = default;
    explicit MainMenuPromoWidget(const std::string& name) : Widget(name) { }
    ~MainMenuPromoWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // A cancelled touch opens nothing.
    void touchCancelled(const ofPoint& point) override { m_pressed = false; }

    // Opens the promo's link and reports the click.
    void click();
    // Where a slide starts, off the screen, from the virtual size and the layout rectangle.
    ofPoint getSlideStart() const;

    int getState() const { return m_state; }
    int getShowAnimation() const { return m_showAnimation; }
    const PromoEntry* getCurrent() const { return m_current; }
    bool holdsLock() const { return m_lock.isHeld(); }

private:
    void setState(int state);
    // The picture of the current entry; null when there is none.
    ScalingImage* picture() const;
    bool inside(const ofPoint& point) const;
    // Whether the time in the state has reached the seconds.
    bool due(double seconds) const;
    // Moves the widget the eased share of the slide that the time in the state gives.
    void slideBetween(const ofPoint& from, const ofPoint& to);

    int m_showAnimation = kAutomatic;
    int m_state = kIdle;
    double m_timer = 0.0;
    bool m_pressed = false;
    PromoEntry* m_current = nullptr; // a record of the operator, kept alive by the lock
    ZImage* m_image = nullptr;       // a descendant, owned by the tree
    PromoLock m_lock;
};
