#pragma once

#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "render/widgets/Widget.h"

#include <string>

// Flows the children of a named container left to right in rows that wrap at the
// container's width ("WidgetArrange"), after switching every shop panel between its offer
// look ("is_action") and its default look ("default"); then fits the container. Runs on
// show and after every purchase, shown or not.
class WidgetArrange : public Widget, public EventListener {
public:
    // Subscribes to "event_inapp_buy" for the widget's whole life.
    WidgetArrange();
    explicit WidgetArrange(const std::string& name);

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    // Arranges after "event_inapp_buy"; never consumes.
    bool processEvent(Event* event) override;

    void arrange();

    const std::string& getContainerName() const { return m_containerName; }
    const ofPoint& getSpring() const { return m_spring; }

private:
    void switchPanels(Widget& container);

    Widget* m_container = nullptr; // looked up on every arrangement, not owned
    std::string m_containerName;
    ofPoint m_spring;
};
