/*
 * Implements the widget tree: linking and destroying children, the show, hide and update passes,
 * geometry, visibility and alpha. Passes that call into children go through forEachChild, which
 * walks a snapshot, so a callback may add or remove widgets. removeChild cooperates with it by
 * parking destroyed children in m_graveyard until the walk of that parent ends. Resources follow
 * m_resourcesUnloaded, which preload, onShow and onHide share, and m_layoutDirty collects changes
 * until the next update.
 */
#include "render/widgets/Widget.h"

#include "render/widgets/ConditionExpression.h"
#include "render/widgets/WidgetXmlSymbolResolver.h"

#include <algorithm>
#include <cmath>

Widget::Widget() = default;

Widget::Widget(const std::string& name) : m_name(name)
{
}

namespace {

// The snapshots of the walks in progress on this thread, an inner walk's above the outer's.
// It keeps its capacity, so a steady frame walks its tree without allocating.
std::vector<Widget*>& walkSnapshots()
{
    static thread_local std::vector<Widget*> snapshots;
    return snapshots;
}

} // namespace

// Each walk owns the section of the shared vector from begin to end. Nested walks append above it
// and shrink back to their own begin, so the outer section stays intact. The m_parent test skips
// children removed earlier in the same walk; those destroyed by removeChild are still readable
// because the graveyard holds them.
template <class F> void Widget::forEachChild(F&& f)
{
    if (m_children.empty())
        return;
    std::vector<Widget*>& snapshots = walkSnapshots();
    const std::size_t begin = snapshots.size();
    snapshots.insert(snapshots.end(), m_children.begin(), m_children.end());
    const std::size_t end = snapshots.size();
    // Must be raised before the first callback, since removeChild reads it to choose between the
    // graveyard and immediate deletion.
    ++m_iterating;
    // By index: an inner walk may grow the list and move it.
    for (std::size_t i = begin; i < end; ++i)
        if (Widget* child = snapshots[i]; child->m_parent == this)
            f(child);
    snapshots.resize(begin);
    endWalk();
}

void Widget::endWalk()
{
    // Walks of one widget can nest; only the outermost one frees the graveyard, because an outer
    // snapshot may still hold the pointers.
    if (--m_iterating > 0 || m_graveyard.empty())
        return;
    // Swapped out first, so a destructor that reaches back into this widget cannot change the
    // vector being looped over.
    std::vector<Widget*> dead;
    dead.swap(m_graveyard);
    for (Widget* widget : dead)
        delete widget;
}

Widget::~Widget()
{
    if (m_parent) {
        // With both flags cleared, removeChild only unlinks. Otherwise it would call onDeactivate
        // and onHide on a widget already being destroyed and delete it a second time.
        const bool owned = m_ownedByParent;
        m_ownedByParent = false;
        m_markedForRemoval = false;
        m_parent->removeChild(this);
        m_ownedByParent = owned;
    }
    removeAllChildren();
}

// ---- tree

void Widget::addChild(Widget* child, int z, bool sort)
{
    if (child && !child->m_parent && child != this) {
        m_children.push_back(child);
        child->m_zOrder = z;
        child->m_parent = this;
        m_layoutDirty = true;
    } else if (child) {
        return;
    }
    // Stability keeps insertion order among equal z: 100, 100, 50 becomes 50 followed by the two
    // 100s as they were. Without sort the child stays last, whatever its z, until a later sort.
    if (sort)
        std::stable_sort(m_children.begin(), m_children.end(),
                         [](const Widget* a, const Widget* b) { return a->m_zOrder < b->m_zOrder; });
}

Widget* Widget::addOwnedChild(std::unique_ptr<Widget> child, int z, bool sort)
{
    if (!child || child->m_parent)
        return nullptr;
    Widget* raw = child.release();
    raw->m_ownedByParent = true;
    addChild(raw, z, sort);
    return raw;
}

void Widget::removeChild(Widget* child)
{
    if (!child || child->m_parent != this)
        return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end())
        m_children.erase(it);
    // Unlinked before the callbacks below, so a nested removeChild for the same child returns at
    // once instead of destroying it twice.
    child->m_parent = nullptr;
    if (m_capturedChild == child)
        m_capturedChild = nullptr;
    // A child that is neither owned nor marked gets no onDeactivate or onHide here and remains the
    // caller's to destroy.
    if (child->m_ownedByParent || child->m_markedForRemoval) {
        child->onDeactivate();
        child->onHide();
        // While the children are being walked (updated, shown, hidden) the walk may still hold it.
        if (m_iterating > 0)
            m_graveyard.push_back(child);
        else
            delete child;
    }
    m_layoutDirty = true;
}

void Widget::removeFromParent()
{
    if (!m_parent)
        return;
    const bool owned = m_ownedByParent;
    // A widget marked for removal is destroyed by the call: nothing of it may be touched after.
    const bool destroyed = m_markedForRemoval;
    // Cleared so that removeChild only unlinks, and restored afterwards so that a later addChild
    // finds the same ownership.
    m_ownedByParent = false;
    m_parent->removeChild(this);
    if (!destroyed)
        m_ownedByParent = owned;
}

void Widget::removeAllChildren()
{
    // Removal edits m_children while the snapshot is walked. Owned children are deleted together
    // when the walk ends.
    forEachChild([this](Widget* child) { removeChild(child); });
}

void Widget::setZOrder(int z)
{
    m_zOrder = z;
    if (m_parent)
        m_parent->addChild(nullptr, kDefaultZ, true);
}

Widget* Widget::getRoot()
{
    Widget* widget = this;
    while (widget->m_parent)
        widget = widget->m_parent;
    return widget;
}

Widget* Widget::findChild(const std::string& name, bool recursive)
{
    for (Widget* child : m_children)
        if (child->m_name == name)
            return child;
    if (recursive)
        for (Widget* child : m_children)
            if (Widget* found = child->findChild(name, true))
                return found;
    return nullptr;
}

void Widget::setButtonDelegate(ZButtonDelegate* delegate, bool recursive)
{
    for (Widget* child : m_children) {
        child->acceptButtonDelegate(delegate);
        if (recursive)
            child->setButtonDelegate(delegate, true);
    }
}

std::string Widget::getInheritedProperty(const std::string& key) const
{
    // Presence of the key decides, so a nearer widget holding an empty value hides an ancestor's
    // value.
    for (const Widget* widget = this; widget; widget = widget->m_parent)
        if (widget->hasProperty(key))
            return widget->getString(key, "");
    return "";
}

std::string Widget::getPath() const
{
    std::vector<const Widget*> chain;
    for (const Widget* widget = this; widget; widget = widget->m_parent)
        chain.push_back(widget);
    std::string path;
    // The chain was collected from the leaf up, so it is read backwards: root "main", then "panel"
    // and "score", gives "main.panel.score." with the final dot.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += (*it)->m_name;
        path += '.';
    }
    return path;
}

// ---- lifecycle

void Widget::preload(std::vector<Widget*>& queue, bool async)
{
    loadPendingXml();
    if (m_resourcesUnloaded) {
        onLoadResources(async);
        // After an asynchronous load the flag stays set, so onShow calls onLoadResources(false) as
        // well.
        m_resourcesUnloaded = async;
    }
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        queue.push_back(*it);
}

void Widget::onShow()
{
    m_active = false;
    // Comes first because the file can bring the attributes and children that the steps below work
    // with.
    loadPendingXml();
    if (m_resourcesUnloaded) {
        onLoadResources(false);
        m_resourcesUnloaded = false;
    }
    forEachChild([](Widget* child) { child->onShow(); });
    m_capturedChild = nullptr;
    if (!m_showIf.empty())
        setConditionVisible(evaluateShowIf());
    // Runs after the children are shown, since they may have just taken their own size in the same
    // way. A rectangle with either side set is kept.
    if (m_rect.width == 0.0f && m_rect.height == 0.0f)
        fitToChildren(false);
}

void Widget::onActivate()
{
    m_active = true;
    forEachChild([](Widget* child) { child->onActivate(); });
}

void Widget::onDeactivate()
{
    // The children go first, so they still see this widget as active; onActivate sets the flag
    // before reaching them for the same effect.
    forEachChild([](Widget* child) { child->onDeactivate(); });
    m_active = false;
}

void Widget::onHide()
{
    forEachChild([](Widget* child) { child->onHide(); });
    // The flag makes a repeated onHide release nothing twice.
    if (!m_resourcesUnloaded) {
        m_resourcesUnloaded = true;
        onUnloadResources();
    }
}

void Widget::update(const ZTime& dt)
{
    // A child may remove itself or a sibling during its update.
    forEachChild([&dt](Widget* child) { child->update(dt); });
    // Removal precedes the arrangement, so marked children take up no place in it.
    removePendingChildren();
    if (m_layoutDirty) {
        arrangeChildren();
        // Cleared after the call, so dirt that arrangeChildren itself causes on this widget does
        // not trigger another pass next frame.
        m_layoutDirty = false;
    }
}

void Widget::removePendingChildren()
{
    // Spares the snapshot in the usual frame where nothing is marked.
    if (std::none_of(m_children.begin(), m_children.end(), [](const Widget* c) { return c->m_markedForRemoval; }))
        return;
    forEachChild([this](Widget* child) {
        if (child->m_markedForRemoval)
            removeChild(child);
    });
}

// ---- geometry

void Widget::setPosition(float x, float y)
{
    m_rect.x = x;
    m_rect.y = y;
    m_transform.setPosition(ofPoint(x, y, 0.0f));
}

void Widget::setPosition(const ofPoint& point)
{
    setPosition(point.x, point.y);
}

ofPoint Widget::getPosition() const
{
    return ofPoint(m_rect.x, m_rect.y, 0.0f);
}

void Widget::setRect(const ofRectangle& rect)
{
    if (rect == m_rect)
        return;
    // Compared before m_rect is overwritten. A mere move neither dirties the layout nor notifies
    // the parent.
    const bool resized = rect.width != m_rect.width || rect.height != m_rect.height;
    m_rect = rect;
    m_bounds = ofRectangle(0.0f, 0.0f, rect.width, rect.height);
    m_transform.setPosition(ofPoint(rect.x, rect.y, 0.0f));
    // An automatic pivot follows the centre: a 100 by 40 rectangle gets (50, 20). A pivot set
    // explicitly is kept.
    if (m_transform.isPivotAutomatic())
        m_transform.setPivot(ofPoint(rect.width / 2.0f, rect.height / 2.0f, WidgetTransform::kAutoPivot));
    if (resized) {
        m_layoutDirty = true;
        if (m_parent)
            m_parent->onChildResized(this);
    }
}

void Widget::setSize(const ofRectangle& size)
{
    // Unlike setRect, this leaves the pivot alone and does not call the parent's onChildResized.
    if (size.width != m_bounds.width || size.height != m_bounds.height)
        m_layoutDirty = true;
    m_bounds.width = size.width;
    m_bounds.height = size.height;
    m_rect.width = size.width;
    m_rect.height = size.height;
}

bool Widget::fitToChildren(bool visibleOnly)
{
    if (m_children.empty())
        return false;
    float width = 0.0f;
    float height = 0.0f;
    for (const Widget* child : m_children) {
        if (visibleOnly && !child->isVisible())
            continue;
        const ofRectangle& r = child->getRect();
        // Children at x 10 with width 50 and at x 40 with width 30 give max(60, 70) = 70. Scale
        // and rotation are not considered.
        width = std::max(width, r.x + r.width);
        height = std::max(height, r.y + r.height);
    }
    const bool changed = width != m_rect.width || height != m_rect.height;
    setRect(ofRectangle(m_rect.x, m_rect.y, width, height));
    return changed;
}

void Widget::fitToChildrenUpwards()
{
    Widget* widget = this;
    // Stops at the first widget whose size did not change, as its ancestors then have nothing new
    // to fit.
    while (widget && widget->fitToChildren(false))
        widget = widget->m_parent;
}

// ---- visibility and colour

bool Widget::evaluateShowIf()
{
    if (m_showIf.empty())
        return true;
    WidgetXmlSymbolResolver resolver(this);
    return evaluateConditionOrFalse(m_showIf, &resolver, m_sourceFile, getPath(), "show_if");
}

bool Widget::isVisibleInTree() const
{
    for (const Widget* widget = this; widget; widget = widget->m_parent)
        if (!widget->isVisible())
            return false;
    return true;
}

void Widget::setAlpha(float alpha)
{
    // std::clamp would let NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(alpha))
        alpha = 0.0f;
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    // Truncation means alpha 0.5 becomes 127, which getAlpha reports as about 0.498.
    const auto byte = static_cast<std::uint32_t>(clamped * 255.0f);
    m_color = (m_color & 0x00FFFFFFu) | (byte << 24);
}

float Widget::getAlpha() const
{
    return static_cast<float>(m_color >> 24) / 255.0f;
}

void Widget::keyPressed(int key)
{
    // Keys reach the children whether or not they are visible, and no child can stop the others
    // from receiving them.
    forEachChild([key](Widget* child) { child->keyPressed(key); });
}

void Widget::keyReleased(int key)
{
    forEachChild([key](Widget* child) { child->keyReleased(key); });
}

// ---- transform

void Widget::setScale(float scale)
{
    m_transform.setScale(ofPoint(scale, scale, 0.0f));
}
void Widget::setScale(const ofPoint& scale)
{
    m_transform.setScale(scale);
}
void Widget::setRotation(const Angle& rotation)
{
    m_transform.setRotation(rotation);
}
void Widget::setPivot(const ofPoint& pivot)
{
    m_transform.setPivot(pivot);
}
