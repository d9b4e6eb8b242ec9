#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>

// Shows exactly one of its children, the page whose name is current ("PageController"),
// and switches when its event names another page (the event's parameter is a list of
// strings, the first one the page). Pages switch only between show and deactivation.
class PageController : public Widget, public EventListener {
public:
    PageController() = default;
    explicit PageController(const std::string& name) : Widget(name) { }

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onDeactivate() override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    // Nothing for an empty name, the current page or a name no direct child has.
    void showPage(const std::string& name);

    const std::string& getCurrentPage() const { return m_currentPage; }
    const std::string& getStartPage() const { return m_startPage; }
    const std::string& getEventName() const { return m_eventName; }
    bool isReset() const { return m_reset; }

private:
    void applyPage();

    bool m_reset = false;
    std::string m_startPage;
    std::string m_currentPage;
    std::string m_eventName;
};
