/*
 * Moves the planet's centre with at most one running move and one settle waiting behind it. The
 * request methods fill in a Move record or, in most cases when the duration is 0, place the centre
 * directly. update() then advances the running record through step(), which blends start and end
 * by the eased progress. A new moveTo or centre replaces the running move but leaves a waiting
 * settle in place, and that settle starts on the first update that finds no move running.
 */
#include "planet/PlanetMover.h"

#include "planet/IPlanetControl.h"
#include "planet/PlanetServices.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace planetgeometry;

// All the curves run from 0 at t = 0 to 1 at t = 1, so a move begins and ends on its two points
// whichever is chosen. The sine curve shifts a half wave: t = 0.25 gives (sin(-pi/4) + 1) / 2,
// about 0.15, and t = 0.5 gives 0.5. An unknown easing falls back to linear.
float PlanetMover::ease(int easing, float t)
{
    switch (easing) {
    case kSquareRoot:
        // A negative t would make the square root NaN, and the planet's position with it.
        return std::sqrt(std::max(t, 0.0f));
    case kSquare:
        return t * t;
    case kSine:
        return (std::sin(std::numbers::pi_v<float> * t - std::numbers::pi_v<float> / 2.0f) + 1.0f) / 2.0f;
    default:
        return t;
    }
}

void PlanetMover::setControl(IPlanetControl* control)
{
    PlanetControllerComponent::setControl(control);
    // Both moves are dropped before centring because centre() returns early without a widget, and
    // moves made for the previous control would otherwise run on the new one.
    m_current = Move();
    m_queued = Move();
    centre(0.0f);
}

void PlanetMover::centre(float duration)
{
    if (m_control == nullptr || m_control->getWidget() == nullptr)
        return;
    m_current = Move{planetCentre(*m_control), screenCentre(*m_control), duration, 0.0f, kSine, true};
    if (duration == 0.0f) {
        // At zero duration the record stays readable through currentMove(), but update() must not
        // run it.
        m_current.active = false;
        setPlanetCentre(*m_control, m_current.end);
    }
}

// Keeps the edges of the scaled picture from coming inside the visible area. With a visible width
// of 1024, a scaled half width of 800 and no margin, x stays between 1024 - 800 = 224 and 800. The
// caller must have checked m_control, which is used here without a test.
ofPoint PlanetMover::clampToPanBounds(const ofPoint& point) const
{
    const Widget* widget = m_control->getWidget();
    if (widget == nullptr)
        return point;
    const PlanetScreenGeometry screen = PlanetServices::instance().getScreenGeometry();
    // A scale of 0 counts as 1, since both are divisors below.
    const float fit = screen.fitScale != 0.0f ? screen.fitScale : 1.0f;
    const float content = screen.contentScale != 0.0f ? screen.contentScale : 1.0f;
    const int visibleWidth = static_cast<int>(screen.usableWidth / fit / content);
    const int visibleHeight = static_cast<int>(screen.usableHeight / fit / content);
    const float scale = widget->getScale().x;
    const int halfWidth = static_cast<int>(widget->getRect().width * 0.5f * scale);
    const int halfHeight = static_cast<int>(widget->getRect().height * 0.5f * scale);
    // Rounds towards minus infinity, unlike a plain cast: a difference of -5 gives -3, not -2.
    const auto floorHalf = [](float value) { return static_cast<int>(std::floor(value / 2.0f)); };
    const int marginX = floorHalf(static_cast<float>(visibleWidth) - screen.virtualWidth);
    const int marginY = floorHalf(static_cast<float>(visibleHeight) - screen.virtualHeight);

    ofPoint clamped = point;
    clamped.x = std::max(clamped.x, static_cast<float>(visibleWidth - halfWidth - marginX));
    clamped.x = std::min(clamped.x, static_cast<float>(halfWidth - marginX));
    if (clamped.y > static_cast<float>(halfHeight - marginY))
        clamped.y = static_cast<float>(halfHeight - marginY);
    else if (clamped.y < static_cast<float>(visibleHeight - halfHeight - marginY))
        clamped.y = static_cast<float>(visibleHeight - halfHeight - marginY);
    return clamped;
}

void PlanetMover::moveTo(const ofPoint& point, float duration, int easing)
{
    if (m_control == nullptr)
        return;
    // Only city mode has hard bounds; in other modes the point is taken as it is, even beyond
    // maxOffset().
    const ofPoint target = m_control->getMode() == IPlanetControl::kCityMode ? clampToPanBounds(point) : point;
    if (duration == 0.0f) {
        setPlanetCentre(*m_control, target);
        m_current.active = false;
        return;
    }
    // Starting from the present centre lets a new move take over from a running one without a
    // jump.
    m_current = Move{planetCentre(*m_control), target, duration, 0.0f, easing, true};
}

void PlanetMover::moveBy(const ofPoint& delta, float duration, int easing)
{
    if (m_control == nullptr)
        return;
    moveTo(planetCentre(*m_control) + delta, duration, easing);
}

void PlanetMover::centreWithOffset(const ofPoint& point, float duration)
{
    if (m_control == nullptr || m_control->getWidget() == nullptr)
        return;
    const ofRectangle& bounds = m_control->getWidget()->getBounds();
    const ofPoint boundsCentre(bounds.x + bounds.width * 0.5f, bounds.y + bounds.height * 0.5f);
    moveTo(screenCentre(*m_control) - (boundsCentre - point), duration, kSine);
}

// Half the sum of the planet's extent and the shorter screen side, times the planet's scale.
// Outside city mode a width of 1000 counts as 400, so on a 1024 by 768 screen at scale 1 the limit
// is (400 + 768) / 2 = 584.
float PlanetMover::maxOffset() const
{
    if (m_control == nullptr || m_control->getWidget() == nullptr)
        return 0.0f;
    const float share = m_control->getMode() == IPlanetControl::kCityMode ? 1.0f : 0.4f;
    const float extent = m_control->getWidget()->getBounds().width * share;
    const ofRectangle screen = m_control->getScreenRect();
    return std::min(extent + screen.width, extent + screen.height) * 0.5f * planetScale(*m_control);
}

ofPoint PlanetMover::elasticTarget() const
{
    if (m_control == nullptr)
        return {};
    const float limit = maxOffset();
    const ofPoint centre = planetCentre(*m_control);
    const ofPoint screen = screenCentre(*m_control);
    ofPoint offset = centre - screen;
    // The limit is measured in the plane, so depth must not be shortened along with x and y.
    offset.z = 0.0f;
    const float length = std::hypot(offset.x, offset.y);
    if (length <= limit)
        return centre;
    // Shortens the offset but keeps its direction: 700 to the right with a limit of 584 becomes
    // 584 to the right.
    return screen + offset * (limit / length);
}

void PlanetMover::settle(float duration)
{
    if (m_control == nullptr || m_control->getWidget() == nullptr)
        return;
    // There is one waiting place, so a later settle overwrites an earlier one that has not
    // started.
    Move& record = m_current.active ? m_queued : m_current;
    record = Move{planetCentre(*m_control), elasticTarget(), duration, 0.0f, kSine, true};
}

void PlanetMover::update(const ZTime& elapsed)
{
    if (m_control == nullptr)
        return;
    if (!m_current.active && m_queued.active) {
        // The queued settle starts from where the planet is now.
        m_current = m_queued;
        m_current.start = planetCentre(*m_control);
        // The target is worked out again because the move just finished, or a zoom meanwhile, may
        // have changed the centre and the limit.
        m_current.end = elasticTarget();
        m_queued.active = false;
    }
    if (m_current.active)
        step(static_cast<float>(elapsed.milliseconds() / 1000.0));
}

void PlanetMover::step(float seconds)
{
    // A zero duration (a settle that lands at once) is done in this step.
    m_current.progress = m_current.duration > 0.0f ? m_current.progress + seconds / m_current.duration : 1.0f;
    if (m_current.progress >= 1.0f) {
        // Lands on the exact end point, whatever the last frame overshot.
        setPlanetCentre(*m_control, m_current.end);
        m_current.active = false;
        return;
    }
    const float e = ease(m_current.easing, m_current.progress);
    setPlanetCentre(*m_control, m_current.start + (m_current.end - m_current.start) * e);
}
