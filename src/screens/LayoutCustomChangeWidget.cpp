/*
 * Shows other screens of the layout manager inside one of its own widgets. Commands choose the
 * sub-screen and its container, m_switcher does the switching, and this class, as its delegate,
 * finds, attaches and releases the screens. willChange keeps the "cur_sublayout" handler in step
 * with the sub-screen. The container name must be set before a switch starts, because
 * acquireWidget reads it.
 */
#include "screens/LayoutCustomChangeWidget.h"

#include "core/app/CommandHandlerRegistry.h"
#include "core/events/MessageQueue.h"
#include "screens/LayoutManager.h"
#include "screens/ScreenServices.h"

const std::string LayoutCustomChangeWidget::kNone = " ";

namespace {
const std::string kSubLayoutHandler = "cur_sublayout";
}

LayoutCustomChangeWidget::LayoutCustomChangeWidget()
{
    // Must come before the first switch, which needs the delegate to look up widgets.
    m_switcher.setDelegate(this);
    m_switcher.enableHistory(true);
    m_switcher.enableChangeEvents(false);
    m_switcher.switchImmediately(kNone);
    // m_currentSub already starts as kNone, so this returns at once and leaves the registry
    // untouched.
    willChange(&m_switcher, kNone);
    update(ZTime::zero);
}

LayoutCustomChangeWidget::~LayoutCustomChangeWidget()
{
    // The registry may be deleting its screens in any order: nothing of the sub-screen is
    // touched here. It is not owned by the container, which only lets go of it.
    if (m_subHandler)
        CommandHandlerRegistry::instance().unregisterHandler(kSubLayoutHandler, m_subHandler);
}

void LayoutCustomChangeWidget::openSubScreen(const std::string& name, const std::string& container)
{
    m_containerName = container;
    setHiddenWidgetsVisible(false);
    m_switcher.switchImmediately(name);
    // Called directly so that the handler changes with the command; a repeated call with the same
    // name does nothing.
    willChange(&m_switcher, name);
}

bool LayoutCustomChangeWidget::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "on_right" || command == "on_left") {
        if (params.empty())
            return false;
        // The container comes second; with one parameter the sub-screen goes nowhere in the
        // tree rather than reading past the list.
        openSubScreen(params[0], params.size() > 1 ? params[1] : std::string());
        return true;
    }
    if (command == "back") {
        screenServices().messageQueue().clearMessages("artifact_open_info");
        // Needs more than one history entry. If there is one to return to, the switcher goes back;
        // otherwise the whole screen is left.
        if (m_switcher.canGoBack()) {
            setHiddenWidgetsVisible(true);
            m_switcher.back("");
        } else {
            screenServices().changeLayout("back", "");
        }
        return true;
    }
    return false;
}

void LayoutCustomChangeWidget::willChange(ChangeWidgetController*, const std::string& name)
{
    if (name == m_currentSub)
        return;
    LayoutManager* manager = screenServices().layoutManager();
    Layout* sub = manager ? manager->find(name) : nullptr;
    CommandHandlerRegistry& registry = CommandHandlerRegistry::instance();
    // No screen is found for kNone or an unknown name, and the handler is then withdrawn.
    // m_currentSub takes the name in either case.
    if (sub) {
        registry.registerHandler(kSubLayoutHandler, sub);
        m_subHandler = sub;
        sub->fitToChildrenUpwards();
    } else {
        registry.unregisterHandler(kSubLayoutHandler, nullptr);
        m_subHandler = nullptr;
    }
    m_currentSub = name;
}

Widget* LayoutCustomChangeWidget::findWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = screenServices().layoutManager();
    return manager ? manager->find(name) : nullptr;
}

Widget* LayoutCustomChangeWidget::acquireWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = screenServices().layoutManager();
    Layout* sub = manager ? manager->acquire(name) : nullptr;
    // Without a container name, or when no child has it, the sub-screen is still returned but is
    // not attached here.
    if (sub && !m_containerName.empty())
        if (Widget* container = findChild(m_containerName, true))
            container->addChild(sub, 0, true);
    return sub;
}

void LayoutCustomChangeWidget::releaseWidget(ChangeWidgetController*, const std::string& name)
{
    LayoutManager* manager = screenServices().layoutManager();
    if (!manager)
        return;
    if (Layout* sub = manager->find(name))
        sub->removeFromParent();
    manager->release(name);
}

void LayoutCustomChangeWidget::setHiddenWidgetsVisible(bool visible)
{
    for (Widget* widget : m_hiddenWidgets)
        widget->setVisible(visible);
    // Showing also empties the list, so widgets have to be added again before the next sub-screen
    // can hide them.
    if (visible)
        m_hiddenWidgets.clear();
}

void LayoutCustomChangeWidget::update(const ZTime& dt)
{
    Layout::update(dt);
    m_switcher.update(dt);
}

void LayoutCustomChangeWidget::onHide()
{
    // Puts the sub-screen away before the base class hides: the switch to kNone, the withdrawn
    // handler and a zero-time update that steps the switcher without waiting for another frame.
    m_switcher.switchImmediately(kNone);
    willChange(&m_switcher, kNone);
    update(ZTime::zero);
    setHiddenWidgetsVisible(true);
    Layout::onHide();
}
