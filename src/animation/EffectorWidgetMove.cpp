/*
 * Moves or resizes a widget between two stored states, or along a spline, according to the value
 * passed to apply. The end points come from setters, from XML, from a factory, or from setTarget
 * in the screen edge movers. The plain mover then adjusts them by its mode letters on the first
 * apply, when the widget's position is read. Line and rectangle moves end by time and write the
 * exact end state; the spline ends by value.
 */
#include "animation/EffectorWidgetMove.h"

#include "animation/ActionXml.h"
#include "core/text/StringUtils.h"
#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

namespace {

// Only the starting duration; createMoveTo replaces it with its own argument.
constexpr double kDefaultMoveSeconds = 0.25;

// The usable screen's top-left corner in the coordinates of w's parent, and its size.
ofRectangle screenInParentOf(Widget* w)
{
    WidgetServices& services = widgetServices();
    ofRectangle screen(0.0f, 0.0f, services.getVirtualWidth(), services.getVirtualHeight());
    if (Widget* parent = w->getParent()) {
        // Positions are relative to the parent, so the screen corner has to be taken back through
        // the parent's world transform. Without a parent it stays at 0, 0.
        const ofPoint corner = parent->getInverseWorldMatrix().apply(ofPoint(screen.x, screen.y));
        screen.x = corner.x;
        screen.y = corner.y;
    }
    return screen;
}

} // namespace

EffectorWidgetMove::EffectorWidgetMove() : EffectorWidget(ZTime::zero, ZTime::fromSeconds(kDefaultMoveSeconds))
{
}

void EffectorWidgetMove::apply(float value)
{
    Widget* target = getTarget();
    if (m_resolvePending) {
        // Cleared even when there is no target, so the target must be in place by the first apply
        // for the mode letters to count.
        m_resolvePending = false;
        if (target) {
            const ofPoint p = target->getPosition();
            if (!hasLetter(m_mode, 'f'))
                m_from = p;
            if (!hasLetter(m_mode, 't'))
                m_to = p;
            // Must follow the "f" step, because the offset is added to the resolved start. Mode
            // "to" with the widget at (100, 50) and an end of (20, 0) gives a start of (100, 50)
            // and an end of (120, 50).
            if (hasLetter(m_mode, 'o'))
                m_to = m_to + m_from;
            if (hasLetter(m_mode, 'x'))
                m_from.y = m_to.y = p.y;
            if (hasLetter(m_mode, 'y'))
                m_from.x = m_to.x = p.x;
        }
    }
    // Not clamped, so an easing value above 1 carries the widget past the end for a while.
    if (target)
        target->setPosition(m_from + (m_to - m_from) * value);
    if (getActiveTime() >= getDuration()) {
        if (target)
            target->setPosition(m_to);
        setFinished(true);
    }
}

void EffectorWidgetMove::reset()
{
    EffectorWidget::reset();
    // Makes the next apply read the widget's position again.
    m_resolvePending = true;
}

bool EffectorWidgetMove::load(const TiXmlElement* element)
{
    bool ok = EffectorWidget::load(element);
    ActionAttrReader reader(element);
    m_from = reader.getPointXY("from", ofPoint());
    m_to = reader.getPointXY("to", ofPoint());
    // The letters are tested in lower case; setMode stores its text as given.
    m_mode = toLower(reader.getString("mode", "ft"));
    return ok && reader.ok();
}

void EffectorWidgetMove::reverse()
{
    std::swap(m_from, m_to);
}

EffectorWidgetMove* EffectorWidgetMove::createMoveTo(Widget* widget, const ofPoint& point, EasingFunction easing,
                                                     float delaySeconds, float durationSeconds)
{
    auto* move = new EffectorWidgetMove();
    move->setTarget(widget);
    move->setDelay(ZTime::fromSeconds(delaySeconds));
    move->setDuration(ZTime::fromSeconds(durationSeconds));
    // The start is fixed now, not when the delay has passed, and the default mode "ft" keeps both
    // points as set here. The caller takes over the new object.
    move->m_from = widget ? widget->getPosition() : ofPoint();
    move->m_to = point;
    // Null keeps the easing the effector already has.
    if (easing)
        move->setEasing(easing);
    return move;
}

EffectorWidgetMove* EffectorWidgetMove::createMoveBy(Widget* widget, const ofPoint& offset, EasingFunction easing,
                                                     float delaySeconds, float durationSeconds)
{
    const ofPoint start = widget ? widget->getPosition() : ofPoint();
    // Measured from the position at creation: (10, 20) with offset (5, 0) ends at (15, 20).
    return createMoveTo(widget, start + offset, easing, delaySeconds, durationSeconds);
}

void EffectorWidgetMoveLeft::setTarget(Widget* target)
{
    EffectorWidget::setTarget(target);
    if (!target)
        return;
    const ofRectangle r = target->getRect();
    // The present place becomes the end point, so the widget must already be laid out when the
    // target is set.
    m_from = m_to = ofPoint(r.x, r.y, 0.0f);
    // With the screen's left edge at 0 and a width of 80, the start is x = -80, just out of sight.
    m_from.x = screenInParentOf(target).x - r.width;
}

void EffectorWidgetMoveTop::setTarget(Widget* target)
{
    EffectorWidget::setTarget(target);
    if (!target)
        return;
    const ofRectangle r = target->getRect();
    m_from = m_to = ofPoint(r.x, r.y, 0.0f);
    m_from.y = screenInParentOf(target).y - r.height;
}

void EffectorWidgetMoveBottom::setTarget(Widget* target)
{
    EffectorWidget::setTarget(target);
    if (!target)
        return;
    const ofRectangle r = target->getRect();
    m_from = m_to = ofPoint(r.x, r.y, 0.0f);
    const ofRectangle screen = screenInParentOf(target);
    // y is the top edge, so the widget's own height is not needed: a corner at 0 and a screen
    // height of 600 start it at y = 600.
    m_from.y = screen.y + screen.height;
}

EffectorWidgetRectangle::EffectorWidgetRectangle()
    : EffectorWidget(ZTime::zero, ZTime::fromSeconds(kDefaultMoveSeconds))
{
}

void EffectorWidgetRectangle::apply(float v)
{
    if (Widget* target = getTarget()) {
        target->setRect(ofRectangle(m_from.x + (m_to.x - m_from.x) * v, m_from.y + (m_to.y - m_from.y) * v,
                                    m_from.width + (m_to.width - m_from.width) * v,
                                    m_from.height + (m_to.height - m_from.height) * v));
    }
    if (getActiveTime() >= getDuration()) {
        if (Widget* target = getTarget())
            target->setRect(m_to);
        setFinished(true);
    }
}

void EffectorWidgetRectangle::reverse()
{
    std::swap(m_from, m_to);
}

EffectorWidgetSplineMove::EffectorWidgetSplineMove() = default;
EffectorWidgetSplineMove::~EffectorWidgetSplineMove() = default;

void EffectorWidgetSplineMove::apply(float value)
{
    // Built once from the points present at the first apply; points changed later have no effect
    // on it.
    if (!m_spline)
        m_spline = std::make_unique<ofxMSASpline2D>(m_points);
    if (Widget* target = getTarget())
        target->setPosition(m_spline->sampleAt(value));
    if (value >= 1.0f)
        setFinished(true);
}
