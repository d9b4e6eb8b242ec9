/*
 * Turns touches into pans, turns and zooms of the planet, working on points mapped through the
 * inverse local matrix. For one finger, touchDown claims the press by setting m_touchActive,
 * touchMoved pans by the difference from m_lastPoint, and touchUp decides between tap, centring,
 * glide and settling. For several fingers, a non-empty m_lastTouches marks the gesture as taken
 * here, each move applies the change since the previous set, and endPinch throws the turn. Moves,
 * releases and cancels that were not claimed this way go on to Layout.
 */
#include "planet/PlanetLayout.h"

#include "core/events/EventBus.h"
#include "core/geom/Geometry.h"
#include "core/time/Clock.h"
#include "planet/PlanetMover.h"
#include "planet/PlanetScaler.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The angle (degrees) of the line from the first to the second touch, in id order, and their
// distance; none for fewer than two touches.
struct PinchGeometry {
    // Degrees; the pinch step uses only the difference between two of these.
    float angle = 0.0f;
    float distance = 0.0f;
};

// Touches after the second are ignored. The fixed id order matters: if the two points swapped
// between frames, the line would flip by 180 degrees and the planet would jump.
std::optional<PinchGeometry> pinchGeometry(const Widget::TouchSet& touches)
{
    if (touches.size() < 2)
        return std::nullopt;
    auto it = touches.begin();
    const ofPoint first = it->second;
    const ofPoint second = (++it)->second;
    const ofPoint line = second - first;
    return PinchGeometry{angleOfVector(line), vectorLength(line)};
}

} // namespace

ofPoint PlanetLayout::toLocal(const ofPoint& point) const
{
    return getLocalMatrix().inverted().apply(point);
}

Widget::TouchSet PlanetLayout::toLocalTouches(const TouchSet& touches) const
{
    // Inverted once for the whole set, so every finger goes through the same transform.
    const AffineTransform2D inverse = getLocalMatrix().inverted();
    TouchSet local;
    for (const auto& [id, point] : touches)
        local.emplace(id, inverse.apply(point));
    return local;
}

// The zone is a circle sized by the planet's width and horizontal scale: a width of 800, the
// default 0.85 and a scale of 1.5 give a radius of 510. Without a planet no press is ever taken.
bool PlanetLayout::isInTouchZone(const ofPoint& local) const
{
    if (m_planet == nullptr)
        return false;
    const ofRectangle& rect = m_planet->getRect();
    const ofPoint centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
    const float radius = rect.width * 0.5f * getFloat("touch_zone_x", kDefaultTouchZone) * m_planet->getScale().x;
    return vectorLength(local - centre) <= radius;
}

bool PlanetLayout::touchDown(const ofPoint& point)
{
    // Buttons and dialogs come first; their presses are not the planet's.
    if (Layout::touchDown(point))
        return true;
    const ofPoint local = toLocal(point);
    if (m_cinemaRunning || !isInTouchZone(local))
        return false;
    // The swipe tracker gets the unmapped point here and in the later calls, while pan and tap
    // tests use the local one.
    m_swipe.reset(point, Clock::nowMillis());
    m_pressPoint = local;
    m_lastPoint = local;
    // Only the press point is shifted, not m_lastPoint, so the finger left over from a pinch can
    // still pan without a jump but can't end as a tap.
    if (m_multiTouchJustEnded)
        m_pressPoint += ofPoint(kPinchEndShift, kPinchEndShift, kPinchEndShift);
    m_touchActive = 1.0f;
    return true;
}

void PlanetLayout::touchMoved(const ofPoint& point)
{
    if (m_touchActive <= 0.0f || m_cinemaRunning) {
        Layout::touchMoved(point);
        return;
    }
    m_swipe.track(point, Clock::nowMillis());
    const ofPoint local = toLocal(point);
    const ofPoint delta = local - m_lastPoint;
    m_lastPoint = local;
    if (vectorLength(delta) > 0.001f)
        m_control.getMover().moveBy(delta, 0.0f, PlanetMover::kLinear);
}

void PlanetLayout::touchUp(const ofPoint& point)
{
    // Going from two fingers to one ends the pinch; going from three to two only lowers the count.
    if (m_touchCount > 1) {
        --m_touchCount;
        if (m_touchCount == 1)
            endPinch();
    }
    // Only a press this screen took can be a tap, and the press point is a local one: the
    // release of a button or a dialog's press never leaves the screen.
    if (m_touchActive <= 0.0f || m_cinemaRunning) {
        Layout::touchUp(point);
        return;
    }
    const ofPoint local = toLocal(point);
    // The cast drops the fraction, so a distance of 2.9 is still a tap and 3.0 is not. A tap
    // returns before the double-release detector is told of it.
    if (static_cast<int>(vectorLength(local - m_pressPoint)) <= kTapDistance) {
        m_touchActive = 0.0f;
        post("e_planet_back");
        return;
    }
    // The detector is asked before it records this release below, so the comparison is with an
    // earlier one.
    if (m_doubleRelease.accepts(local)) {
        m_control.getMover().centre(kSettleSeconds);
    } else {
        m_swipe.finish(point, Clock::nowMillis());
        if (!m_swipe.isGliding())
            m_control.getMover().settle(kSettleSeconds);
    }
    m_doubleRelease.release(local);
    m_touchActive = 0.0f;
}

void PlanetLayout::touchCancelled(const ofPoint& point)
{
    // A cancelled pan is dropped without a tap, glide or settling move; the planet stays where the
    // last move left it.
    if (m_touchActive > 0.0f) {
        m_touchActive = 0.0f;
        m_swipe.clear();
        return;
    }
    Layout::touchCancelled(point);
}

bool PlanetLayout::scrollWheel(float delta)
{
    if (Layout::scrollWheel(delta) || m_cinemaRunning)
        return false;
    // A wheel delta of 120 is a zoom step of 0.12, with zero duration.
    m_control.getScaler().zoomBy(0.0f, delta / 1000.0f);
    if (isCityMode() && m_planet != nullptr)
        m_control.getMover().moveTo(planetgeometry::planetCentre(m_control), 0.0f, PlanetMover::kLinear);
    return false;
}

bool PlanetLayout::touchesDown(const TouchSet& touches)
{
    m_touchCount = static_cast<int>(touches.size());
    m_pinchStart = m_pinchTimer;
    if (Widget::touchesDown(touches))
        return true;
    const TouchSet local = toLocalTouches(touches);
    // A single finger on or outside the bounds refuses the whole set, and m_lastTouches is left
    // unset by this call.
    for (const auto& [id, point] : local)
        if (!getBounds().containsStrictly(point))
            return false;
    // The midpoint of the first two fingers, kept for the whole pinch: x of 100 and 300 gives 200.
    if (local.size() >= 2) {
        auto it = local.begin();
        const ofPoint a = it->second;
        const ofPoint b = (++it)->second;
        m_pinchCentre = ofPoint(std::min(a.x, b.x) + std::fabs(a.x - b.x) / 2.0f,
                                std::min(a.y, b.y) + std::fabs(a.y - b.y) / 2.0f, 0.0f);
    }
    m_lastTouches = local;
    return true;
}

void PlanetLayout::touchesMoved(const TouchSet& touches)
{
    if (m_lastTouches.empty()) {
        Layout::touchesMoved(touches);
        return;
    }
    if (m_cinemaRunning)
        return;
    m_touchCount = static_cast<int>(touches.size());
    // Restarted with each move, so endPinch measures the time since the last move, not the length
    // of the pinch.
    m_pinchStart = m_pinchTimer;
    const TouchSet local = toLocalTouches(touches);
    const std::optional<PinchGeometry> before = pinchGeometry(m_lastTouches);
    const std::optional<PinchGeometry> now = pinchGeometry(local);
    // Stored before the early return below, so the next step starts from this frame even when this
    // one is skipped.
    m_lastTouches = local;
    // One finger left or two fingers on one spot: no angle and no ratio, so no step.
    if (!before || !now || before->distance <= 0.0f)
        return;
    rotateBy(0.0f, false, angleBetween(unitVectorFromAngle(before->angle), unitVectorFromAngle(now->angle)));
    // Fingers going from 200 to 220 apart give 0.1, or 0.4 in city mode; moving closer gives a
    // negative step.
    float zoom = now->distance / before->distance - 1.0f;
    if (isCityMode())
        zoom *= kCityPinchFactor;
    if (m_planet == nullptr)
        return;
    const float scaleBefore = m_planet->getScale().x;
    m_control.getScaler().zoomBy(0.0f, zoom);
    if (isCityMode()) {
        const float scaleAfter = m_planet->getScale().x;
        const ofRectangle& rect = m_planet->getRect();
        const ofPoint centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
        const ofPoint target = centre * (scaleAfter / scaleBefore) - m_pinchCentre * (scaleAfter - scaleBefore);
        planetgeometry::setPlanetCentre(m_control, target);
    }
}

void PlanetLayout::touchesUp(const TouchSet& touches)
{
    if (!m_lastTouches.empty()) {
        m_lastTouches.clear();
        endPinch();
    } else {
        Layout::touchesUp(touches);
    }
    m_multiTouchJustEnded = true;
}

void PlanetLayout::touchesCancelled(const TouchSet& touches)
{
    if (m_lastTouches.empty()) {
        Layout::touchesCancelled(touches);
        return;
    }
    // A cancel acts on nothing: no throw of the turn.
    m_lastTouches.clear();
    m_touchCount = 0;
    m_pinchTimer = ZTime::zero;
    m_multiTouchJustEnded = true;
}

void PlanetLayout::endPinch()
{
    const float seconds =
        std::clamp(static_cast<float>(std::fabs((m_pinchTimer - m_pinchStart).toSeconds())), 0.5f, 8.0f);
    rotateBy(1.5f, true, 2.0f * (m_lastRotationStep + m_prevRotationStep) / seconds * 1.5f);
    m_touchCount = 0;
    m_pinchTimer = ZTime::zero;
}
