/*
 * Declares a widget that also listens for events; it is told by name which good and which event
 * concern it, and keeps pointers to the good and to a label.
 */
#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

class CommodityFrame;
class Label;

// Shows the time left of a timed good while its effect runs; hidden otherwise.
class FrameItemTimer : public Widget, public EventListener {
public:
    ~FrameItemTimer() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;

    void refresh();
    void tick();

    // Stores the name only: m_good is not looked up or changed here.
    void setCommodityName(const std::string& name) { m_commodityName = name; }
    void setEventName(const std::string& name) { m_eventName = name; }
    bool isActive() const { return m_active; }

private:
    std::string m_commodityName;
    std::string m_eventName;
    CommodityFrame* m_good = nullptr;
    Label* m_time = nullptr;
    bool m_active = false;
};
