/*
 * Moves panes in and out of the widget tree around the switches of its own switcher. onShow()
 * records the children in m_panes and detaches all but the current one; onHide() puts them back
 * and empties the map. Commands, events and code all go through showPane(), which asks the
 * switcher. The switcher answers through willChange(), which attaches the incoming pane, and
 * didChange(), which detaches the outgoing one, so both are in the tree during a transition.
 */
#include "screens/PaneControllerWidget.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"

PaneControllerWidget::PaneControllerWidget()
{
    m_switcher.setDelegate(this);
}

PaneControllerWidget::PaneControllerWidget(const std::string& name) : Widget(name)
{
    m_switcher.setDelegate(this);
}

PaneControllerWidget::~PaneControllerWidget()
{
    unlistenAll();
    if (!m_handler.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handler, this);
    // Detached panes go back into the tree, which destroys the ones it owns.
    for (auto& [name, pane] : m_panes)
        addChild(pane, 0, false);
    m_panes.clear();
}

void PaneControllerWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    // Forgotten so that the next onShow() takes the first child of the newly loaded description.
    m_firstPane.clear();
    if (element) {
        m_events = getAttrString(element, "events", "");
        m_handler = getAttrString(element, "handler", "");
    }
}

Widget* PaneControllerWidget::findPane(const std::string& name) const
{
    auto it = m_panes.find(name);
    return it == m_panes.end() ? nullptr : it->second;
}

void PaneControllerWidget::onShow()
{
    for (Widget* child : getChildren()) {
        // The first child in tree order is the opening pane. It is remembered separately because
        // m_panes is sorted by name and does not keep that order.
        if (m_firstPane.empty())
            m_firstPane = child->getName();
        m_panes.emplace(child->getName(), child);
    }
    // Detaching waits for a second loop, as it changes the child list that the first one walks.
    for (auto& [name, pane] : m_panes)
        if (name != m_currentPane)
            pane->removeFromParent();
    Widget::onShow();
    // Opens the first pane only when the switcher has no current one, so hiding and showing again
    // keeps the pane the player was on.
    if (m_switcher.getCurrentName().empty())
        showPane(m_firstPane, "");
    if (!m_events.empty())
        listen(m_events);
    if (!m_handler.empty())
        CommandHandlerRegistry::instance().registerHandler(m_handler, this);
}

void PaneControllerWidget::onHide()
{
    unlistenAll();
    if (!m_handler.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handler, this);
    Widget::onHide();
    // All panes return to the tree, from which the next onShow() builds the map anew.
    for (auto& [name, pane] : m_panes)
        addChild(pane, 0, true);
    m_panes.clear();
}

void PaneControllerWidget::update(const ZTime& dt)
{
    // The panes are children and the switcher updates the ones it shows: the tree's pass
    // only keeps their layout, or every animation in a pane would run at twice its speed.
    Widget::update(ZTime());
    m_switcher.update(dt);
}

void PaneControllerWidget::draw()
{
    if (!isVisible())
        return;
    beginDraw();
    // The switcher draws the panes in place of the normal drawing of children, within this
    // widget's own draw bracket.
    m_switcher.draw();
    endDraw();
}

bool PaneControllerWidget::touchDown(const ofPoint& point)
{
    // During a transition touches are refused before they can reach either pane.
    if (m_switcher.isBusy())
        return false;
    return Widget::touchDown(point);
}

void PaneControllerWidget::showPane(const std::string& name, const std::string& transition)
{
    // A request made during a transition is dropped, not queued.
    if (m_switcher.isBusy())
        return;
    if (name == "hint1") {
        // Asking for "hint1" while it is showing switches to it again at once, without a
        // transition; other panes treat a repeated request as below.
        if (m_switcher.getCurrentName() == "hint1")
            m_switcher.switchImmediately("hint1");
        else
            m_switcher.change("hint1", transition);
        return;
    }
    if (name == m_switcher.getCurrentName()) {
        Widget* pane = findPane(name);
        // Asking again for the current pane closes it when it has "toggle" set, by going back in
        // the history; otherwise nothing happens.
        if (pane && pane->getBool("toggle", false))
            m_switcher.back(transition);
        return;
    }
    if (name == "back")
        m_switcher.back(transition);
    else
        m_switcher.change(name, transition);
    // Not reached when "hints" is already the current pane, so a repeated request does not send
    // the event again.
    if (name == "hints")
        dispatchNamedEvent("event_open_hint_dialog", this);
}

void PaneControllerWidget::willChange(ChangeWidgetController*, const std::string& name)
{
    if (m_delegate)
        m_delegate->paneWillChange(this, name);
    if (name != m_currentPane) {
        Widget* incoming = findPane(name);
        // Looked up before m_currentPane is overwritten: going from "a" to "b" leaves "a" in
        // m_outgoing for didChange(). When the same pane is shown again this block is skipped, so
        // the pane stays attached.
        m_outgoing = findPane(m_currentPane);
        m_currentPane = name;
        if (incoming)
            addChild(incoming, kPaneZ, true);
    }
    fitToChildrenUpwards();
}

void PaneControllerWidget::didChange(ChangeWidgetController*, const std::string&)
{
    // Null after the very first switch or a repeat of the same pane, when there is nothing to
    // detach.
    if (m_outgoing) {
        m_outgoing->removeFromParent();
        m_outgoing = nullptr;
    }
}

bool PaneControllerWidget::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command != "change" || params.empty())
        return false;
    // The first parameter is the pane and the optional second one the transition, so {"Shop",
    // "crossfade"} calls showPane("Shop", "crossfade").
    showPane(params[0], params.size() > 1 ? params[1] : std::string());
    return true;
}

bool PaneControllerWidget::processEvent(Event* event)
{
    if (m_events.empty() || !event || event->name != m_events)
        return false;
    if (const Json* json = event->paramAs<Json>()) {
        // This form carries just the pane's name in "page" and no transition. Both forms return
        // false, so the event is not claimed.
        if (!json->isEmpty())
            showPane(json->get("page").toString(""), "");
        return false;
    }
    // Any other kind of parameter is ignored: only a list of texts names a pane.
    if (const auto* list = event->paramAs<std::vector<std::string>>()) {
        if (!list->empty())
            showPane((*list)[0], list->size() > 1 ? (*list)[1] : std::string());
    }
    return false;
}
