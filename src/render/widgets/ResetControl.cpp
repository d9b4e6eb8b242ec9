/*
 * Keeps the shown or hidden state of a panel and posts a named event at each change. onShow
 * registers the control under its handler name, so that processCommand receives the toggles and
 * the start and finish of effects. While the effect count is above zero, show and hide do nothing.
 * onShow also collects the "reset" widgets and gives them the startup visibility.
 */
#include "render/widgets/ResetControl.h"

#include "core/app/CommandBinding.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/text/XmlReaders.h"
#include "game/GameFlow.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

ResetControl::~ResetControl()
{
    // A control destroyed without being deactivated first would otherwise stay registered after
    // its death.
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
}

void ResetControl::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    m_handlerName = getAttrString(element, "handler", "");
    m_containerName = getAttrString(element, "container", "");
    m_showEvent = getAttrString(element, "show", "");
    m_hideEvent = getAttrString(element, "hide", "");
    m_showStartup = getAttrInt(element, "showStartup", 0) != 0;
}

void ResetControl::onShow()
{
    Widget::onShow();
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().registerHandler(m_handlerName, this);
    // Counting restarts at each show, so an effect whose finish never arrived cannot keep the
    // control locked.
    m_effectCount = 0;
    // Has to precede resetChildren, which passes this state on to the reset widgets.
    m_shown = m_showStartup;
    resetChildren();
}

void ResetControl::onDeactivate()
{
    if (!m_handlerName.empty())
        CommandHandlerRegistry::instance().unregisterHandler(m_handlerName, this);
    Widget::onDeactivate();
}

void ResetControl::resetChildren()
{
    Widget* container = getRoot();
    // An empty container name means the root itself; a name that is not found resets nothing.
    if (container != nullptr && !m_containerName.empty())
        container = container->findChild(m_containerName, true);
    if (container == nullptr)
        return;
    m_resetWidgets.clear();
    for (Widget* child : container->getChildren()) {
        // Each direct child yields at most one widget: itself if it bears the name, else what
        // findChild returns from below it.
        Widget* reset = child->getName() == "reset" ? child : child->findChild("reset", true);
        if (reset != nullptr)
            addResetWidget(reset);
    }
}

void ResetControl::addResetWidget(Widget* widget)
{
    widget->setVisible(m_shown);
    m_resetWidgets.push_back(widget);
}

void ResetControl::post(const std::string& name)
{
    std::vector<std::string> play{"play"};
    dispatchNamedEvent(name, static_cast<Widget*>(this), &play);
}

void ResetControl::show()
{
    // A request made while an effect runs is dropped, not queued for later.
    if (m_effectCount > 0 || m_shown)
        return;
    // Changed before the event goes out, so a listener that asks isShown already gets the new
    // state.
    m_shown = true;
    post(m_showEvent);
}

void ResetControl::hide()
{
    if (m_effectCount > 0 || !m_shown)
        return;
    m_shown = false;
    post(m_hideEvent);
}

bool ResetControl::processCommand(const std::string& command, const std::vector<std::string>& params)
{
    if (command == "toggle") {
        m_shown ? hide() : show();
        return true;
    }
    if (command == "show") {
        show();
        return true;
    }
    if (command == "hide") {
        hide();
        return true;
    }
    if (command == "eff_start") {
        ++m_effectCount;
    } else if (command == "eff_finished") {
        // A finish without a matching start is ignored, which keeps the count from going negative
        // and unbalancing later effects.
        if (m_effectCount > 0)
            --m_effectCount;
    } else if (command == "unlock") {
        if (GameFlow* flow = widgetServices().getGameFlow()) {
            CommandBinding binding("unlock", params, "");
            flow->runFlowAction(&binding);
        }
    }
    // The effect and unlock commands also end here, so they return false just like an unknown
    // command.
    return false;
}
