/*
 * Runs a timed cycle for one promo picture at a time, driven by update(). While idle it asks the
 * operator for an entry; setState() then prepares each following state and restarts the timer, and
 * update() moves or scales the widget until the state's time is up. onShow() takes the manager's
 * lock before an entry is picked and onHide() gives it back, since the entry is a plain pointer
 * into records that the next answer may free. A tap is handled beside the cycle and changes no
 * state.
 */
#include "promo/MainMenuPromoWidget.h"

#include "core/device/Device.h"
#include "promo/MainMenuPromoOperator.h"
#include "promo/PromoContent.h"
#include "promo/PromoEntry.h"
#include "promo/PromoShowing.h"
#include "render/image/ScalingImage.h"
#include "render/widgets/WidgetServices.h"
#include "render/widgets/ZImage.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr char kMainMenuShowedEvent[] = "promo_2_0_main_menu_promo_showed";
constexpr char kMainMenuClickEvent[] = "promo_2_0_main_menu_promo_click";

// Frames of 1/60 s add up to a hair under whole seconds; a state ends on the frame it is due.
constexpr double kSlackSeconds = 1e-9;

float pulseShare(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

MainMenuPromoWidget::~MainMenuPromoWidget() = default;

void MainMenuPromoWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    const char* value = element->Attribute("show_animation");
    // A missing attribute is treated like an unknown name: both choose the automatic side.
    const std::string animation = value != nullptr ? value : "";
    if (animation == "SlideFromLeft")
        m_showAnimation = kSlideFromLeft;
    else if (animation == "SlideFromRight")
        m_showAnimation = kSlideFromRight;
    else if (animation == "SlideFromTop")
        m_showAnimation = kSlideFromTop;
    else if (animation == "SlideFromBottom")
        m_showAnimation = kSlideFromBottom;
    else
        m_showAnimation = kAutomatic;
}

void MainMenuPromoWidget::onShow()
{
    Widget::onShow();
    setVisible(false);
    m_image = childAs<ZImage>(this, "promo_image");
    m_pressed = false;
    setState(kIdle);
    m_lock.take();
}

void MainMenuPromoWidget::onHide()
{
    Widget::onHide();
    // Only the lock this widget took: a hide without a show must not free another's promo.
    m_lock.release();
    // Unlocked, the entry may go with the next answer.
    m_current = nullptr;
    m_pressed = false;
}

ScalingImage* MainMenuPromoWidget::picture() const
{
    if (m_current == nullptr)
        return nullptr;
    // Asked at every slide: the role's name is made once.
    static const std::string role = MainMenuPromoOperator::kImageRole;
    PromoContent* image = m_current->file(role);
    return image != nullptr ? image->getImage() : nullptr;
}

void MainMenuPromoWidget::setState(int state)
{
    m_state = state;
    m_timer = 0.0;
    if (state == kIdle) {
        setVisible(false);
        return;
    }
    // All states but idle need a picture. When it no longer loads, the cycle ends here, and the
    // nested call stops at the idle branch above.
    ScalingImage* image = picture();
    if (image == nullptr) {
        setState(kIdle);
        return;
    }
    switch (state) {
    case kWaiting:
        setVisible(false);
        if (m_image != nullptr) {
            // The widget takes the picture's size now, because getSlideStart() needs the width and
            // height to begin just outside the screen.
            m_image->setTexture(image);
            m_image->setRect(ofRectangle(0.0f, 0.0f, image->getWidth(), image->getHeight()));
            setSize(m_image->getBounds());
        }
        break;
    case kSlidingIn:
        // Hidden until update() has put it at the slide's start; otherwise it could flash at its
        // old place for a frame.
        setVisible(false);
        if (m_image != nullptr)
            m_image->setScale(1.0f);
        break;
    case kShowing:
        setVisible(true);
        // Entered once per cycle: the stay after the pulse is a state of its own, so a showing is
        // not reported twice.
        PromoShowing::report(*m_current, kMainMenuShowedEvent);
        break;
    default:
        setVisible(true);
        if (m_image != nullptr)
            m_image->setScale(1.0f);
        break;
    }
}

bool MainMenuPromoWidget::due(double seconds) const
{
    return m_timer >= seconds - kSlackSeconds;
}

void MainMenuPromoWidget::slideBetween(const ofPoint& from, const ofPoint& to)
{
    const double e = due(kSlideSeconds) ? 1.0 : std::clamp(m_timer / kSlideSeconds, 0.0, 1.0);
    // Half a sine wave eases both ends: e = 0.25 gives about 0.15 of the way, 0.5 gives half and
    // 0.75 about 0.85.
    const auto k = static_cast<float>((std::sin(e * std::numbers::pi - std::numbers::pi / 2.0) + 1.0) / 2.0);
    setPosition(from + (to - from) * k);
}

ofPoint MainMenuPromoWidget::getSlideStart() const
{
    const ofRectangle& home = getOriginalRect();
    const ofRectangle& bounds = getBounds();
    const float width = widgetServices().getVirtualWidth();
    const float height = widgetServices().getVirtualHeight();
    switch (m_showAnimation) {
    case kSlideFromLeft:
        return ofPoint(-bounds.width, home.y, 0.0f);
    case kSlideFromRight:
        return ofPoint(width, home.y, 0.0f);
    case kSlideFromTop:
        return ofPoint(home.x, -bounds.height, 0.0f);
    case kSlideFromBottom:
        return ofPoint(home.x, height, 0.0f);
    default:
        // Automatic takes the nearer side: on a width of 1000, a layout rectangle at x 700 and 200
        // wide has its middle at 800, so the slide starts at x 1000.
        return ofPoint(home.x + home.width / 2.0f < width / 2.0f ? -bounds.width : width, home.y, 0.0f);
    }
}

void MainMenuPromoWidget::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_state == kIdle) {
        if (MainMenuPromoOperator* promos = MainMenuPromoOperator::instance()) {
            m_current = promos->pickNext();
            if (m_current != nullptr)
                setState(kWaiting);
        }
        return;
    }
    // The timer counts from the state's start; time beyond its end is not carried over, so a full
    // cycle takes about 17 seconds or slightly more.
    m_timer += dt.milliseconds() / 1000.0;
    const ofRectangle& layout = getOriginalRect();
    const ofPoint home(layout.x, layout.y, 0.0f);
    switch (m_state) {
    case kWaiting:
        if (due(kWaitSeconds))
            setState(kSlidingIn);
        break;
    case kSlidingIn:
        slideBetween(getSlideStart(), home);
        setVisible(true);
        if (due(kSlideSeconds))
            setState(kShowing);
        break;
    case kShowing:
        if (due(kShowSeconds))
            setState(kPulsing);
        break;
    case kPulsing: {
        // Three swings of at most 5 percent, faded in over 0.15 s and out over the last 0.45 s.
        const float f = due(kPulseSeconds) ? 1.0f : pulseShare(m_timer / kPulseSeconds);
        const float h = pulseShare(m_timer / 0.15);
        const float g = pulseShare((kPulseSeconds - m_timer) / 0.45);
        // At 0.25 s f is 1/12, the sine is 1 and both fades are full, so the scale peaks at 1.05;
        // at the end g is 0 and the scale is 1 again.
        if (m_image != nullptr)
            m_image->setScale(1.0f + std::sin(6.0f * std::numbers::pi_v<float> * f) * 0.05f * std::min(h, g));
        if (f >= 1.0f)
            setState(kShowingAfterPulse);
        break;
    }
    case kShowingAfterPulse:
        if (due(kAfterPulseSeconds))
            setState(kSlidingOut);
        break;
    case kSlidingOut:
        slideBetween(home, getSlideStart());
        if (due(kSlideSeconds))
            setState(kIdle);
        break;
    default:
        break;
    }
}

bool MainMenuPromoWidget::inside(const ofPoint& point) const
{
    return getBounds().containsStrictly(getLocalMatrix().inverted().apply(point));
}

bool MainMenuPromoWidget::touchDown(const ofPoint& point)
{
    if (!inside(point))
        return false;
    m_pressed = true;
    return true;
}

void MainMenuPromoWidget::touchUp(const ofPoint& point)
{
    // A tap needs a press that began here, a picture still there and a release inside; the press
    // is cleared before click() runs.
    const bool tapped = m_pressed && picture() != nullptr && inside(point);
    m_pressed = false;
    if (tapped)
        click();
}

void MainMenuPromoWidget::click()
{
    if (m_current == nullptr)
        return;
    if (Device* device = Device::instance())
        device->openUrl(m_current->link);
    // Reported even when there is no device to open the link.
    PromoShowing::report(*m_current, kMainMenuClickEvent);
}
