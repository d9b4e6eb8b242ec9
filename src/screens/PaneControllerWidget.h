/*
 * Declares a container that plays three parts for its panes: delegate of its own switcher,
 * listener for one named event and handler for one command name. The switcher looks panes up by
 * name through the delegate methods, while the widget tree keeps ownership of them. The event and
 * handler names are put to use by onShow(), so they have to be set before it.
 */
#pragma once

#include "core/app/CommandHandler.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"
#include "screens/ChangeWidgetController.h"

#include <map>
#include <string>

class PaneControllerWidget;

// Told at the start of every pane switch.
class PaneControllerWidgetDelegate {
public:
    // Called before the incoming pane joins the tree. `name` is passed on unchecked, so findPane()
    // may return null for it.
    virtual void paneWillChange(PaneControllerWidget* panes, const std::string& name) = 0;

protected:
    // Protected and not virtual: a delegate cannot be deleted through this interface, and the
    // widget does not own it.
    ~PaneControllerWidgetDelegate() = default;
};

// Shows one of its children (the panes) at a time, switched with its own switcher (so with
// transitions and a back history) by the command "change", by an event or by code.
class PaneControllerWidget : public Widget,
                             public ChangeWidgetControllerDelegate,
                             public EventListener,
                             public CommandHandler {
public:
    // The depth of a pane attached for a switch; panes handed back by onHide() or the destructor
    // get 0.
    static constexpr int kPaneZ = 100;

    PaneControllerWidget();
    explicit PaneControllerWidget(const std::string& name);
    ~PaneControllerWidget() override;

    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    void draw() override;
    bool touchDown(const ofPoint& point) override;

    void willChange(ChangeWidgetController* controller, const std::string& name) override;
    void didChange(ChangeWidgetController* controller, const std::string& name) override;
    // Acquiring is a plain lookup without a count, which is why releaseWidget() has nothing to
    // undo.
    Widget* acquireWidget(ChangeWidgetController*, const std::string& name) override { return findPane(name); }
    void releaseWidget(ChangeWidgetController*, const std::string&) override { }
    Widget* findWidget(ChangeWidgetController*, const std::string& name) override { return findPane(name); }
    bool processEvent(Event* event) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;

    void setDelegate(PaneControllerWidgetDelegate* delegate) { m_delegate = delegate; }
    bool isBusy() { return m_switcher.isBusy(); }
    const std::string& getCurrentPane() const { return m_switcher.getCurrentName(); }
    // Null for an unknown name, and for every name before onShow() and after onHide(), when the
    // map is empty.
    Widget* findPane(const std::string& name) const;
    void showPane(const std::string& name, const std::string& transition);
    ChangeWidgetController& switcher() { return m_switcher; }
    void setEventsName(const std::string& name) { m_events = name; }
    void setHandlerName(const std::string& name) { m_handler = name; }

private:
    // Filled from onShow() to onHide(); it also reaches the panes that are detached from the tree.
    std::map<std::string, Widget*> m_panes;
    // The pane that willChange() last attached; onShow() leaves this one in the tree.
    std::string m_currentPane;
    // Set while a switch is leaving a pane, and null otherwise.
    Widget* m_outgoing = nullptr;
    ChangeWidgetController m_switcher;
    std::string m_firstPane;
    std::string m_events;
    std::string m_handler;
    PaneControllerWidgetDelegate* m_delegate = nullptr;
};
