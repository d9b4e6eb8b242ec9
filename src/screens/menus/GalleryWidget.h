#pragma once

#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"
#include "render/widgets/containers/IGalleryWidget.h"
#include "render/widgets/containers/IParallaxSource.h"

#include <string>
#include <utility>
#include <vector>

// The carousel of the menus ("GalleryWidget"): its visible children sit in a row at a
// fixed spacing, scroll by drag, fling and wheel, snap to the nearest one, and shrink and
// fade towards the sides; the front one is drawn last. A tap on a side child glides to it,
// a tap on the front child reaches it. The front index is kept in the configuration under
// the widget's path; a new application version glides back to the first child.
class GalleryWidget : public Widget, public IGalleryWidget, public IParallaxSource {
public:
    static constexpr float kFriction = 1.0f;
    static constexpr float kApproachDivisor = 12.0f;
    static constexpr float kSpeedLimit = 5.0f;
    // Releases that moved less than this are taps.
    static constexpr float kTapDistance = 10.0f;
    static constexpr char kSelectedSuffix[] = "selectedElement";
    static constexpr char kVersionKey[] = "config_gallery_version";
    static constexpr char kWheelKey[] = "scroll_moved_mult";

    GalleryWidget() = default;
    explicit GalleryWidget(const std::string& name) : Widget(name) { }
    ~GalleryWidget() override = default;

    // "base_dist", "base_width", "base_height", "def_element" (whole numbers) and
    // "def_disableclip"; the wheel multiplier comes from the configuration.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void draw() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool scrollWheel(float delta) override;
    void removeChild(Widget* child) override;
    void arrangeChildren() override;

    virtual void arrangeElements();
    virtual void collectElements();

    // The index of the element nearest the front; the last index past the end, -1 without
    // elements.
    int currentIndex() const override;
    // Glides to the next (previous) element unless at the end; answers the index before.
    int scrollNext() override;
    int scrollPrev() override;
    int elementCount() const { return static_cast<int>(m_elements.size()); }
    int getElementCount() const override { return elementCount(); }
    // (0 with the first element in front, 1 with the last; 0.5): 0 when the row has no extent.
    ofPoint getParallaxPosition() const;
    ofPoint getParallaxProgress() override { return getParallaxPosition(); }

    const std::vector<Widget*>& getElements() const { return m_elements; }
    const std::vector<std::pair<Widget*, float>>& getDrawList() const { return m_drawList; }
    float getScrollPosition() const { return m_position; }
    void setScrollPosition(float position) { m_position = position; }
    float getDragOffset() const { return m_dragOffset; }
    float getSpacing() const { return m_spacing; }
    float getExtent() const { return m_extent; }
    bool hasTarget() const { return m_targetSet; }
    float getTarget() const { return m_target; }
    bool isTouching() const { return m_touching; }
    const ofPoint& getDragVelocity() const { return m_dragVelocity; }
    float getWheelVelocity() const { return m_wheelVelocity; }
    // The configuration key of the saved front index.
    std::string selectedKey() const { return getPath() + kSelectedSuffix; }

protected:
    // Where a visible child marked replaceable goes: anywhere after the first element.
    virtual void placeReplaceable(Widget* child);
    // The whole part of position / spacing, one step further from zero past a half.
    int roundedSteps(float position) const;

    std::vector<Widget*>& elements() { return m_elements; }

private:
    void glideTo(int index);
    void cancelDrawList();

    std::vector<std::pair<Widget*, float>> m_drawList;
    std::vector<Widget*> m_elements;
    ofPoint m_touchStart;
    ofPoint m_lastTouch;
    ofPoint m_dragVelocity;
    float m_target = 0.0f;
    float m_spacing = -1.0f;
    float m_elementWidth = -1.0f;
    float m_elementHeight = -1.0f;
    float m_extent = 0.0f;
    float m_position = 0.0f;
    float m_dragOffset = 0.0f;
    int m_defaultElement = -1;
    bool m_touching = false;
    bool m_targetSet = false;
    float m_wheelMult = 1.0f;
    float m_wheelVelocity = 0.0f;
    bool m_noClipping = false;
};
