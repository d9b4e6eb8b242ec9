/*
 * Leads pane requests from an event or a command into change(), which decides whether the
 * controller hears of them. loadFromXml() reads the names under which onShow() subscribes and
 * registers, so loading has to come before showing.
 */
#include "progress/statusbar/StatusBarControl.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/text/XmlReaders.h"
#include "screens/PaneControllerWidget.h"

StatusBarControl::~StatusBarControl()
{
    // The registry keeps a plain pointer: a controller destroyed while shown must not stay
    // reachable under its name.
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
    unlistenAll();
}

void StatusBarControl::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    // An element that includes a layout file keeps what the file set unless it says otherwise.
    m_eventsName = getAttrString(element, "events", m_eventsName);
    m_handlerName = getAttrString(element, "handler", m_handlerName);
}

void StatusBarControl::onShow()
{
    Widget::onShow();
    m_controller = dynamic_cast<PaneControllerWidget*>(findChild("controller", true));
    if (!m_eventsName.empty())
        listen(m_eventsName);
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().registerHandler(m_handlerName, this);
}

void StatusBarControl::onHide()
{
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
    unlistenAll();
    Widget::onHide();
}

bool StatusBarControl::processEvent(Event* event)
{
    if (event == nullptr || m_eventsName.empty() || event->name != m_eventsName)
        return false;
    // Only a list of texts names a pane; any other kind of parameter is ignored.
    const auto* list = event->paramAs<std::vector<std::string>>();
    if (list != nullptr && !list->empty())
        change((*list)[0], list->size() > 1 ? (*list)[1] : std::string());
    return false;
}

bool StatusBarControl::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command != "change" || params.empty())
        return false;
    change(params[0], params.size() > 1 ? params[1] : std::string());
    return true;
}

void StatusBarControl::change(const std::string& pane, const std::string& param)
{
    // Until a show has found the controller, requests are dropped and not counted.
    if (pane.empty() || m_controller == nullptr)
        return;
    std::string request = pane;
    // Asking for the pane already shown normally counts one more opening, but a "toggle" pane
    // turns the request into "back".
    const bool current = pane == m_controller->getCurrentPane();
    if (current) {
        const Widget* shown = m_controller->findPane(pane);
        if (shown != nullptr && shown->getBool("toggle", false))
            request = "back";
    }
    if (request == "back") {
        // Opening a pane sets the count to 1 and a repeated request makes it 2. The first "back"
        // then only lowers it to 1; the second finds it below 2, resets it and passes "back" to
        // the controller.
        if (m_openCount < 2) {
            m_openCount = 0;
            m_controller->processCommand("change", {"back", param});
        } else {
            --m_openCount;
        }
        return;
    }
    if (current) {
        ++m_openCount;
        return;
    }
    // Another pane starts again at 1, whatever the count of the previous one was.
    m_openCount = 1;
    m_controller->processCommand("change", {pane, param});
}
