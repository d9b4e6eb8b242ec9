/*
 * Switches between named children by making one visible and hiding the rest. Showing applies the
 * current page and starts listening for the page event; deactivation stops listening, and an event
 * in between leads through showPage to applyPage.
 */
#include "render/widgets/containers/PageController.h"

#include "core/events/Event.h"
#include "core/text/XmlReaders.h"

#include <vector>

void PageController::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_startPage = getAttrString(element, "start", "");
    m_eventName = getAttrString(element, "event", "");
    m_reset = getAttrInt(element, "reset", 0) != 0;
}

void PageController::onShow()
{
    Widget::onShow();
    // Runs while no start page is known. The first named child is then stored as the start page,
    // so later shows keep the page last current unless m_reset is set.
    if (m_startPage.empty()) {
        for (Widget* child : getChildren())
            if (!child->getName().empty()) {
                m_startPage = child->getName();
                break;
            }
        m_currentPage = m_startPage;
    }
    if (m_reset)
        m_currentPage = m_startPage;
    applyPage();
    if (!m_eventName.empty())
        listen(m_eventName);
}

void PageController::onDeactivate()
{
    unlistenAll();
    Widget::onDeactivate();
}

void PageController::applyPage()
{
    // Unnamed children are hidden whatever the current page is.
    for (Widget* child : getChildren())
        child->setVisible(!child->getName().empty() && child->getName() == m_currentPage);
}

void PageController::showPage(const std::string& name)
{
    // An unknown name is refused here; otherwise applyPage would hide every child.
    if (name.empty() || name == m_currentPage || findChild(name, false) == nullptr)
        return;
    m_currentPage = name;
    applyPage();
}

bool PageController::processEvent(Event* event)
{
    if (event == nullptr || m_eventName.empty() || event->name != m_eventName)
        return false;
    const auto* pages = event->paramAs<std::vector<std::string>>();
    if (pages != nullptr && !pages->empty())
        showPage(pages->front());
    return false;
}
