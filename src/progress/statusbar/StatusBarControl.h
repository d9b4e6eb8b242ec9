#pragma once

#include "core/app/CommandHandler.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>
#include <vector>

class PaneControllerWidget;

// Decides which pane of the status bar shows: forwards pane requests, from its event
// (a list of texts: pane, parameter) and from the command "change" under its handler
// name, to the pane switcher among its descendants named "controller". It counts how often
// the current pane was requested, so nested requests need as many "back" requests, and
// turns a request for a shown "toggle" pane into "back". Draws nothing itself.
class StatusBarControl : public Widget, public EventListener, public CommandHandler {
public:
    StatusBarControl() = default;
    explicit StatusBarControl(const std::string& name) : Widget(name) { }
    // Leaves the handler name (when still its own) and the events.
    ~StatusBarControl() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    // Never consumes the event.
    bool processEvent(Event* event) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    void change(const std::string& pane, const std::string& param);

    std::int32_t getOpenCount() const { return m_openCount; }
    PaneControllerWidget* getController() const { return m_controller; }
    const std::string& getEventsName() const { return m_eventsName; }
    const std::string& getHandlerName() const { return m_handlerName; }

private:
    PaneControllerWidget* m_controller = nullptr; // a descendant, not owned
    std::string m_eventsName;
    std::string m_handlerName;
    std::int32_t m_openCount = 0;
};
