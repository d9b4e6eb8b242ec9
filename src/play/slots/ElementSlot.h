#pragma once

#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

#include <string>

// A place for one element picture ("ElementSlot"): its "frame" and "click" parts show while
// it is empty, the picture in "element" and the "clear" button while it is filled. Every
// change goes out as "event_element_slot" ("add", "remove", "click"); a drag that starts on
// a held picture goes out once per press as "event_element_slot_dragged". The event named
// by the "event" attribute fills it from a JSON parameter.
class ElementSlot : public Widget, public ZButtonDelegate, public EventListener {
public:
    static constexpr char kSlotEvent[] = "event_element_slot";
    static constexpr char kDraggedEvent[] = "event_element_slot_dragged";
    // A press moves further than this before it counts as a drag.
    static constexpr float kDragDistance = 4.0f;

    ElementSlot() = default;
    explicit ElementSlot(const std::string& name) : Widget(name) { }
    ~ElementSlot() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    void onButtonClicked(ZButton* button) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    // Puts the picture in (null empties the slot) and sends "add" or "remove". The slot takes
    // ownership: the previous picture is destroyed, unless it is the one handed in again; a
    // slot without an "element" part destroys the picture at once.
    void setElement(Widget* picture);
    bool isEmpty() const { return m_held == nullptr; }
    // The held picture; the slot keeps it.
    Widget* getElementWidget() const { return m_held; }
    Widget* getFrame() { return findChild("frame", true); }
    const std::string& getEventName() const { return m_eventName; }
    bool isDragArmed() const { return m_dragArmed; }

private:
    void setPartVisible(const char* name, bool visible);
    ofPoint toLocal(const ofPoint& point) const;

    Widget* m_held = nullptr; // a child of "element", owned by it
    ofPoint m_pressPoint;
    bool m_dragArmed = false;
    std::string m_eventName;
};
