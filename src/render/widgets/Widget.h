#pragma once

#include "core/app/FactoryObject.h"
#include "core/app/IUpdatable.h"
#include "core/events/Event.h"
#include "core/geom/ofPoint.h"
#include "core/geom/ofRectangle.h"
#include "core/text/StringStringProperty.h"
#include "render/widgets/AffineTransform2D.h"
#include "render/widgets/Angle.h"
#include "render/widgets/IColor.h"
#include "render/widgets/Selector.h"
#include "render/widgets/WidgetTransform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class FactoryRegistry;
class TiXmlElement;
class ZButtonDelegate;

// The node of the retained screen tree. A widget keeps its children sorted by z (the
// list order is the drawing order, the reverse the touch order), owns those created for it
// from XML (children added in code are only linked), prepares and releases resources as
// it is shown and hidden, updates its subtree once per frame and re-arranges anchored
// children when its layout changed. Main thread only.
class Widget : public im::FactoryObject,
               public IUpdatable,
               public IColor,
               public StringStringProperty,
               public Selector {
public:
    // Touch identifier to point, in identifier order.
    using TouchSet = std::map<int, ofPoint>;
    // Clip modes while the subtree draws.
    enum ClipMode : int {
        kClipNone = 0,   // clip state unchanged
        kClipOff = 1,    // clipping switched off
        kClipBounds = 2, // own bounds
        kClipRect = 3,   // the clip rect, in local coordinates
        kClipScreen = 4, // the whole virtual screen
    };
    static constexpr int kDefaultZ = 100;

    Widget();
    explicit Widget(const std::string& name);
    // Detaches from the parent (which does not destroy it again), then removes every child:
    // owned children are destroyed, the others detached.
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // ---- tree
    // Appends the child (null or already parented: nothing), sets its z and parent, marks
    // the layout dirty; with sort, a stable sort by z follows (a null child only re-sorts).
    virtual void addChild(Widget* child, int z = kDefaultZ, bool sort = true);
    // The same with ownership handed over: the child is destroyed when removed. Returns
    // the child, or null when it could not be added (it is destroyed then).
    Widget* addOwnedChild(std::unique_ptr<Widget> child, int z = kDefaultZ, bool sort = true);
    // Unlinks a child of this widget and clears a capture on it; an owned child or one
    // marked for removal is deactivated, hidden and destroyed.
    virtual void removeChild(Widget* child);
    // Detaches without destroying (unless marked for removal).
    void removeFromParent();
    void removeAllChildren();
    // The parent removes (and destroys) this widget at its next update.
    void markForRemoval() { m_markedForRemoval = true; }
    bool isMarkedForRemoval() const { return m_markedForRemoval; }
    void setZOrder(int z);
    int getZOrder() const { return m_zOrder; }
    void setOwnedByParent(bool owned) { m_ownedByParent = owned; }
    bool isOwnedByParent() const { return m_ownedByParent; }
    Widget* getParent() const { return m_parent; }
    Widget* getRoot();
    const std::string& getName() const { return m_name; }
    // The first direct child of that name in list order; with recursive, then each child's
    // recursive search in list order.
    virtual Widget* findChild(const std::string& name, bool recursive = false);
    // Every direct child that is a button takes the delegate; recursive goes down the tree.
    virtual void setButtonDelegate(ZButtonDelegate* delegate, bool recursive = false);
    // Buttons override it to take the delegate of setButtonDelegate; nothing here.
    virtual void acceptButtonDelegate(ZButtonDelegate* delegate) { }
    // The value of the key in the property store of this widget or the nearest ancestor
    // that has it; "" when none has it.
    std::string getInheritedProperty(const std::string& key) const;
    // Dotted path: each name from the root down followed by ".".
    std::string getPath() const;

    // ---- lifecycle
    // One step of incremental preparation: the pending XML file, the resources (after an
    // asynchronous step they stay marked unloaded), then the children are appended to the
    // queue from the last to the first.
    virtual void preload(std::vector<Widget*>& queue, bool async);
    virtual void onShow();
    virtual void onDeactivate();
    virtual void onActivate();
    virtual void onHide();
    // Children in list order, removal of marked children, then the arrangement when dirty.
    void update(const ZTime& dt) override;
    bool isActive() const { return m_active; }

    // ---- drawing (the bracket of beginDraw / endDraw around content and children)
    virtual void drawContent() { }
    virtual void draw();

    // ---- touches: points in the parent's coordinate space
    virtual bool touchDown(const ofPoint& point);
    virtual void touchMoved(const ofPoint& point);
    virtual void touchUp(const ofPoint& point);
    virtual bool hover(const ofPoint& point);
    virtual bool scrollWheel(float delta);
    virtual void touchCancelled(const ofPoint& point);
    virtual void beginTouches(const TouchSet& touches);
    virtual bool touchesDown(const TouchSet& touches);
    virtual void touchesMoved(const TouchSet& touches);
    virtual void touchesUp(const TouchSet& touches);
    virtual void touchesCancelled(const TouchSet& touches);
    virtual void keyPressed(int key);
    virtual void keyReleased(int key);
    Widget* getCapturedChild() const { return m_capturedChild; }

    // Lives exactly as long as the widget: weak references (WidgetRef) watch it.
    std::weak_ptr<void> livenessToken() const;

    // ---- geometry
    virtual void setPosition(float x, float y);
    virtual void setPosition(const ofPoint& point);
    virtual ofPoint getPosition() const;
    virtual void setRect(const ofRectangle& rect);
    virtual const ofRectangle& getRect() const { return m_rect; }
    virtual const ofRectangle& getOriginalRect() const { return m_originalRect; }
    virtual const ofPoint& getOriginalScale() const { return m_originalScale; }
    // Only the width and height are used.
    virtual void setSize(const ofRectangle& size);
    virtual const ofRectangle& getBounds() const { return m_bounds; }
    void setOriginalRect(const ofRectangle& rect) { m_originalRect = rect; }

    // ---- visibility
    virtual void setVisible(bool visible) { m_hidden = !visible; }
    virtual void setConditionVisible(bool visible) { m_hiddenByCondition = !visible; }
    virtual bool isVisible() const { return !m_hidden && !m_hiddenByCondition; }
    // True for an empty show_if; otherwise its value (false when it does not parse).
    virtual bool evaluateShowIf();
    bool isHidden() const { return m_hidden; }
    bool isConditionVisible() const { return !m_hiddenByCondition; }
    void setShowIf(const std::string& expression) { m_showIf = expression; }
    const std::string& getShowIf() const { return m_showIf; }

    // ---- colour
    // Clamped to [0, 1], × 255 truncated, into the top byte.
    virtual void setAlpha(float alpha);
    virtual float getAlpha() const;
    std::uint32_t getColor() const override { return m_color; }
    void setColor(std::uint32_t color) override { m_color = color; }

    // ---- children and size
    virtual const std::vector<Widget*>& getChildren() const { return m_children; }
    virtual std::vector<Widget*>& getChildren() { return m_children; }
    // The largest right and bottom edges of the children (from 0); false, unchanged,
    // without children. The result tells whether the size changed.
    virtual bool fitToChildren(bool visibleOnly = false);
    void fitToChildrenUpwards();
    // A child's size changed through setRect; nothing here.
    virtual void onChildResized(Widget* child) { }
    bool isVisibleInTree() const override;

    // A tap at the centre of the bounds: through the application when this tree is the
    // current screen, straight to this widget otherwise.
    void select() override;

    virtual void onLoadResources(bool async) { }
    virtual void onUnloadResources() { }

    // Places the visible anchored children along the edges or around the centre.
    virtual void arrangeChildren();

    virtual bool isIntermediate() const { return m_intermediate; }
    virtual bool isReplaceable() const { return m_replaceable; }
    virtual void setName(const std::string& name) { m_name = name; }

    virtual void beginDraw();
    virtual void endDraw();

    // Removes and destroys every child marked for removal, in list order.
    virtual void removePendingChildren();

    // ---- flags, anchors, layout
    void setIntermediate(bool value) { m_intermediate = value; }
    void setReplaceable(bool value) { m_replaceable = value; }
    void setAdditiveBlending(bool value) { m_additiveBlending = value; }
    bool isAdditiveBlending() const { return m_additiveBlending; }
    void setAnchor(unsigned code) { m_anchor = code; }
    unsigned getAnchor() const { return m_anchor; }
    void setHorizontalFlow(bool horizontal) { m_horizontalFlow = horizontal; }
    bool isHorizontalFlow() const { return m_horizontalFlow; }
    void setLayoutDirty() { m_layoutDirty = true; }
    bool isLayoutDirty() const { return m_layoutDirty; }
    bool areResourcesUnloaded() const { return m_resourcesUnloaded; }

    // ---- transform
    void setScale(float scale);
    void setScale(const ofPoint& scale);
    const ofPoint& getScale() const { return m_transform.getScale(); }
    void setRotation(const Angle& rotation);
    const Angle& getRotation() const { return m_transform.getRotation(); }
    void setPivot(const ofPoint& pivot);
    const ofPoint& getPivot() const { return m_transform.getPivot(); }
    const WidgetTransform& getTransform() const { return m_transform; }
    // Local to parent.
    const AffineTransform2D& getLocalMatrix() const { return m_transform.getMatrix(); }
    // Local to root.
    AffineTransform2D getWorldMatrix() const;
    AffineTransform2D getInverseWorldMatrix() const;
    // Moves a point between the local spaces of two widgets of one tree by rect offsets
    // only (no scale or rotation).
    // convertPoint(point, target): from this widget's space into the target's;
    // convertPoint(source, point): from the source's space into this widget's.
    ofPoint convertPoint(const ofPoint& point, const Widget* target) const { return convertPointTo(point, target); }
    ofPoint convertPoint(const Widget* source, const ofPoint& point) const { return convertPointFrom(point, source); }
    ofPoint convertPointTo(const ofPoint& point, const Widget* target) const;
    ofPoint convertPointFrom(const ofPoint& point, const Widget* source) const;
    // The GL part of beginDraw: the transform through the screen metrics.
    void applyTransformGL() const;

    // ---- clipping
    int getClipMode() const { return m_clipMode; }
    void setClipMode(int mode) { m_clipMode = mode; }
    void setClipRect(const ofRectangle& rect) { m_clipRect = rect; }
    // The clip rect in mode 3, the bounds otherwise.
    const ofRectangle& getClipRect() const { return m_clipMode == kClipRect ? m_clipRect : m_bounds; }

    // ---- XML
    // Reads the common attributes, the properties and the child elements. basePath is the
    // file that holds the element; a null element does nothing.
    virtual void loadFromXml(const std::string& basePath, const TiXmlElement* element);
    // Loads a layout file of the aspect folder into this widget.
    void loadXmlFile(const std::string& name);
    // Stores a file to be read by the next onShow or preload (nothing for the current name).
    void setXmlFile(const std::string& name);
    void loadPendingXml();
    void resetXmlState();
    const std::string& getXmlFile() const { return m_xmlFile; }
    bool isXmlLoaded() const { return m_xmlLoaded; }
    bool isXmlLoadPending() const { return m_xmlLoadPending; }
    const std::vector<std::string>& getPreloadList() const { return m_preloadList; }
    // The layout file the widget was last read from ("" for a widget made in code).
    const std::string& getSourceFile() const { return m_sourceFile; }
    // The registered widget for the tag; null when the tag is unknown or makes no widget.
    static std::unique_ptr<Widget> createChildByTag(const FactoryRegistry& registry, const std::string& tag);

protected:
    // Refused numbers in the properties name the layout and the widget.
    std::string propertiesSource() const override { return m_sourceFile + " " + m_name; }

private:
    void readAttributes(const std::string& basePath, const TiXmlElement* element);
    void readChildren(const std::string& basePath, const TiXmlElement* element);
    void beginClip();
    // Calls f for each child of a snapshot of the list that is still a child when its turn
    // comes; children destroyed meanwhile are kept alive until the walk ends.
    template <class F> void forEachChild(F&& f);
    void endWalk();

    bool m_layoutDirty = true;
    bool m_markedForRemoval = false;
    Widget* m_parent = nullptr;
    Widget* m_capturedChild = nullptr;
    std::string m_name;
    ofRectangle m_rect;
    ofRectangle m_originalRect;
    ofPoint m_originalScale{1.0f, 1.0f, 0.0f};
    ofRectangle m_bounds;
    std::vector<Widget*> m_children;
    std::vector<std::string> m_preloadList;
    bool m_hidden = false;
    bool m_hiddenByCondition = false;
    bool m_horizontalFlow = true;
    std::string m_xmlFile;
    bool m_xmlLoaded = false;
    bool m_xmlLoadPending = false;
    bool m_resourcesUnloaded = true;
    std::uint32_t m_color = 0xFFFFFFFFu;
    bool m_intermediate = false;
    bool m_active = false;
    bool m_replaceable = false;
    WidgetTransform m_transform;
    bool m_ownedByParent = false;
    int m_zOrder = 0;
    bool m_additiveBlending = false;
    unsigned m_anchor = 0;
    std::string m_showIf;
    ofRectangle m_clipRect;
    int m_clipMode = kClipNone;
    // Blending in force before an additive widget's bracket, restored at its end.
    bool m_savedBlendEnabled = false;
    int m_savedBlendSrc = 0;
    int m_savedBlendDst = 0;
    // While the children are being updated, destroyed children wait here until the loop ends.
    int m_iterating = 0;
    std::vector<Widget*> m_graveyard;
    // The layout file this widget was read from, for messages.
    std::string m_sourceFile;
    // Made on the first request; released first thing in the destructor.
    mutable std::shared_ptr<char> m_liveness;
};

template <> struct EventParamTraits<Widget> {
    static constexpr EventParamKind kind = EventParamKind::Widget;
};

// Shows or hides the widget when there is one (the show_if condition is left alone).
inline void setShown(Widget* widget, bool shown)
{
    if (widget != nullptr)
        widget->setVisible(shown);
}

// The descendant of that name as a T; null when root is null or the child is missing or of another kind.
template <class T> T* childAs(Widget* root, const std::string& name, bool recursive = true)
{
    return root != nullptr ? dynamic_cast<T*>(root->findChild(name, recursive)) : nullptr;
}
