/*
 * Supplies widgets that let a test watch a tree from inside: one writes the calls it gets into a
 * log, the other accepts touches within its bounds and counts them. Both work through overrides,
 * so they are reached by the tree's ordinary routing. Where the probe passes a call on to Widget,
 * it writes its own entry first, which puts a parent's entry before those of its children. The log
 * is borrowed and can be shared, so it must outlive the probes that write to it.
 */
#pragma once

#include "render/widgets/Widget.h"
#include "render/widgets/WidgetServices.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgettest {

// A widget that records the calls it gets, in order, into a shared log ("name:call").
class Probe : public Widget {
public:
    Probe(std::string name, std::vector<std::string>* log) : Widget(name), m_log(log) { }
    // Runs while the Widget part still exists, so the name can still be read. It is the probe's
    // last entry, since calls made from Widget's destructor no longer reach these overrides.
    ~Probe() override { note("destroyed"); }

    void onShow() override
    {
        note("show");
        Widget::onShow();
    }
    void onActivate() override
    {
        note("activate");
        Widget::onActivate();
    }
    void onDeactivate() override
    {
        note("deactivate");
        Widget::onDeactivate();
    }
    void onHide() override
    {
        note("hide");
        Widget::onHide();
    }
    void onLoadResources(bool async) override { note(async ? "load async" : "load"); }
    void onUnloadResources() override { note("unload"); }
    void update(const ZTime& dt) override
    {
        note("update");
        // Runs before the base update, so the callback can change the tree ahead of the children's
        // turn. It must not destroy this probe, which is still used on the next line.
        if (onUpdate)
            onUpdate(*this);
        Widget::update(dt);
    }
    void onChildResized(Widget* child) override { note("child resized " + child->getName()); }

    std::function<void(Probe&)> onUpdate;

private:
    void note(const std::string& call)
    {
        // A null log turns recording off.
        if (m_log)
            m_log->push_back(getName() + ":" + call);
    }
    std::vector<std::string>* m_log;
};

// Accepts a touch that begins strictly inside it, as a button does, and counts what it gets.
class TouchTarget : public Widget {
public:
    using Widget::Widget;

    bool touchDown(const ofPoint& point) override
    {
        // Points arrive in the parent's coordinates. For a target at (10, 10), the point (20, 20)
        // becomes (10, 10).
        const ofPoint local = getLocalMatrix().inverted().apply(point);
        if (!inside(local))
            return false;
        ++downs;
        lastPoint = local;
        return true;
    }
    void touchMoved(const ofPoint& point) override
    {
        // No bounds test here: a captured touch is followed wherever it goes.
        ++moves;
        lastPoint = getLocalMatrix().inverted().apply(point);
    }
    void touchUp(const ofPoint& point) override
    {
        ++ups;
        lastPoint = getLocalMatrix().inverted().apply(point);
    }
    void touchCancelled(const ofPoint&) override { ++cancels; }
    // Takes a gesture whose points are all strictly inside.
    bool touchesDown(const TouchSet& touches) override
    {
        const AffineTransform2D inverse = getLocalMatrix().inverted();
        for (const auto& [id, p] : touches)
            if (!inside(inverse.apply(p)))
                return false;
        ++gestureDowns;
        return true;
    }
    void touchesUp(const TouchSet&) override { ++gestureUps; }
    void beginTouches(const TouchSet& touches) override
    {
        ++gestureBegins;
        Widget::beginTouches(touches);
    }
    bool hover(const ofPoint& point) override { return inside(getLocalMatrix().inverted().apply(point)); }
    bool scrollWheel(float delta) override
    {
        // The wheel event brings no position, so the last touch point is used. That point is in
        // world coordinates and needs the inverse world matrix, not the local one.
        if (!inside(getInverseWorldMatrix().apply(widgetServices().getLastTouchPoint())))
            return false;
        wheel += delta;
        return true;
    }

    int downs = 0, moves = 0, ups = 0, cancels = 0;
    int gestureDowns = 0, gestureUps = 0, gestureBegins = 0;
    float wheel = 0.0f;
    ofPoint lastPoint;

private:
    bool inside(const ofPoint& local) const
    {
        // Strict on all four sides: with a width of 50, both x 0 and x 50 are outside.
        const ofRectangle& b = getBounds();
        return b.x < local.x && local.x < b.x + b.width && b.y < local.y && local.y < b.y + b.height;
    }
};

// A plain widget with a rect, added to the parent (owned) when one is given.
inline Widget* addBox(Widget& parent, const std::string& name, ofRectangle rect, int z = Widget::kDefaultZ)
{
    auto child = std::make_unique<Widget>(name);
    child->setRect(rect);
    return parent.addOwnedChild(std::move(child), z);
}

} // namespace widgettest
