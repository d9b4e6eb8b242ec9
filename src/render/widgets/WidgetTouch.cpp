/*
 * Routes touches, hover and the wheel down the widget tree. A press is mapped from the parent's
 * coordinates into the widget's own, tested against the bounds and offered to the visible
 * children; the one that accepts is kept in m_capturedChild. Later moves, releases and cancels
 * follow that chain of captures, one link per level, without testing bounds again. The handlers
 * here claim nothing for the widget itself: they return true only when a child does.
 */
#include "render/widgets/Widget.h"

#include "render/widgets/WidgetServices.h"

namespace {

Widget::TouchSet mapTouches(const Widget::TouchSet& touches, const AffineTransform2D& inverse)
{
    Widget::TouchSet local;
    for (const auto& [id, point] : touches)
        local.emplace(id, inverse.apply(point));
    return local;
}

} // namespace

bool Widget::touchDown(const ofPoint& point)
{
    // Cleared before the bounds test, so a press that misses leaves no old capture to receive
    // later moves.
    m_capturedChild = nullptr;
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!m_bounds.containsStrictly(local))
        return false;
    // Children are drawn first to last, so going backwards offers the press to the topmost one
    // first.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        Widget* child = *it;
        if (child->isVisible() && child->touchDown(local)) {
            m_capturedChild = child;
            return true;
        }
    }
    return false;
}

// There is no bounds test, so a drag that leaves the child still reaches it.
void Widget::touchMoved(const ofPoint& point)
{
    if (m_capturedChild)
        m_capturedChild->touchMoved(getLocalMatrix().inverted().apply(point));
}

void Widget::touchUp(const ofPoint& point)
{
    // The capture is cleared before the child is called, so a handler that starts a new press on
    // this widget does not have its capture wiped afterwards.
    Widget* captured = m_capturedChild;
    m_capturedChild = nullptr;
    if (captured)
        captured->touchUp(getLocalMatrix().inverted().apply(point));
}

void Widget::touchCancelled(const ofPoint& point)
{
    Widget* captured = m_capturedChild;
    m_capturedChild = nullptr;
    if (captured)
        captured->touchCancelled(getLocalMatrix().inverted().apply(point));
}

bool Widget::hover(const ofPoint& point)
{
    const ofPoint local = getLocalMatrix().inverted().apply(point);
    if (!m_bounds.containsStrictly(local))
        return false;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->isVisible() && (*it)->hover(local))
            return true;
    return false;
}

bool Widget::scrollWheel(float delta)
{
    // The wheel brings no point, so each level maps the last pointer position from root
    // coordinates through its whole parent chain.
    const ofPoint local = getInverseWorldMatrix().apply(widgetServices().getLastTouchPoint());
    if (!m_bounds.containsStrictly(local))
        return false;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->isVisible() && (*it)->scrollWheel(delta))
            return true;
    return false;
}

// Reaches hidden children too, and passes the points on unmapped, in the coordinates the root was
// given.
void Widget::beginTouches(const TouchSet& touches)
{
    for (Widget* child : m_children)
        child->beginTouches(touches);
}

bool Widget::touchesDown(const TouchSet& touches)
{
    // Only the root starts the announcement, so it goes through the tree once, before any hit
    // test.
    if (!m_parent)
        beginTouches(touches);
    m_capturedChild = nullptr;
    const TouchSet local = mapTouches(touches, getLocalMatrix().inverted());
    // One touch outside the bounds refuses the whole set; an empty set passes.
    for (const auto& [id, point] : local)
        if (!m_bounds.containsStrictly(point))
            return false;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        Widget* child = *it;
        if (child->isVisible() && child->touchesDown(local)) {
            m_capturedChild = child;
            return true;
        }
    }
    return false;
}

void Widget::touchesMoved(const TouchSet& touches)
{
    if (m_capturedChild)
        m_capturedChild->touchesMoved(mapTouches(touches, getLocalMatrix().inverted()));
}

void Widget::touchesUp(const TouchSet& touches)
{
    Widget* captured = m_capturedChild;
    m_capturedChild = nullptr;
    if (captured)
        captured->touchesUp(mapTouches(touches, getLocalMatrix().inverted()));
}

void Widget::touchesCancelled(const TouchSet& touches)
{
    Widget* captured = m_capturedChild;
    m_capturedChild = nullptr;
    if (captured)
        captured->touchesCancelled(mapTouches(touches, getLocalMatrix().inverted()));
}

// Acts out a tap at the widget's centre. Inside the current screen it goes through the
// application's routing, which takes root coordinates. Otherwise the widget is called directly,
// and since touchDown expects the parent's coordinates the centre goes through the local matrix
// first: with a plain shift of (100, 50), centre (20, 10) is sent as (120, 60) and mapped back.
void Widget::select()
{
    const ofPoint centre(m_bounds.x + m_bounds.width / 2.0f, m_bounds.y + m_bounds.height / 2.0f);
    WidgetServices& services = widgetServices();
    Widget* current = services.getCurrentLayout();
    if (current && getRoot() == current) {
        const ofPoint point = getWorldMatrix().apply(centre);
        services.touchDown(point);
        services.touchUp(point);
        return;
    }
    const ofPoint point = getLocalMatrix().apply(centre);
    touchDown(point);
    touchUp(point);
}
