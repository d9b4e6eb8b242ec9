/*
 * Holds two data-driven widgets: one answers an incoming event by dispatching a configured group
 * of events, the other turns game conditions into properties. The switch goes from event name to
 * group id to event list, and listens from show until deactivation. The checker loads its
 * conditions once and evaluates them again at each show.
 */
#include "render/widgets/EventSwitchWidget.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"
#include "game/LogicCondition.h"

#include <tinyxml.h>

EventSwitchWidget::~EventSwitchWidget() = default;

void EventSwitchWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    for (const TiXmlElement* child = element->FirstChildElement("Case"); child != nullptr;
         child = child->NextSiblingElement("Case")) {
        const std::string id = getAttrString(child, "id", "");
        // Several cases may name the same group. A repeated case id keeps the last group.
        if (!id.empty())
            m_cases[id] = getAttrString(child, "group", "");
    }
    for (const TiXmlElement* child = element->FirstChildElement("Group"); child != nullptr;
         child = child->NextSiblingElement("Group")) {
        const std::string id = getAttrString(child, "id", "");
        if (id.empty())
            continue;
        std::vector<std::unique_ptr<ZEvent>> events;
        loadEventsFromXml(events, child, static_cast<Widget*>(this));
        // A second group with the same id replaces the first one's events; the lists are not
        // joined.
        m_groups[id] = std::move(events);
    }
    m_enableEvent = getAttrString(element, "event", m_enableEvent);
    m_enabled = getAttrInt(element, "enable", m_enabled ? 1 : 0) != 0;
}

void EventSwitchWidget::onShow()
{
    Widget::onShow();
    for (const auto& entry : m_cases)
        listen(entry.first);
    // Listened to even while the switch is disabled, since this event is what can enable it.
    if (!m_enableEvent.empty())
        listen(m_enableEvent);
}

void EventSwitchWidget::onDeactivate()
{
    unlistenAll();
    Widget::onDeactivate();
}

bool EventSwitchWidget::processEvent(Event* event)
{
    if (m_enabled) {
        auto found = m_cases.find(event->name);
        if (found != m_cases.end()) {
            auto group = m_groups.find(found->second);
            // A case that names an unknown group does nothing.
            if (group != m_groups.end())
                for (const std::unique_ptr<ZEvent>& posted : group->second)
                    dispatchEvent(posted.get());
        }
    }
    // Handled after the cases, so an event that is both a case and the enable event is dispatched
    // under the old state.
    if (!m_enableEvent.empty() && event->name == m_enableEvent) {
        const Json* parameter = event->paramAs<Json>();
        const JsonRef enable = parameter != nullptr ? parameter->get("enable") : JsonRef();
        // Only a JSON true under "enable" switches on. A missing parameter, a missing key or a
        // value of another type, such as the number 1, switches off.
        m_enabled = enable.type() == JsonType::Bool && enable.asBoolOr(false);
    }
    return false;
}

ConditionCheckerWidget::~ConditionCheckerWidget() = default;

void ConditionCheckerWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (element == nullptr)
        return;
    for (const TiXmlElement* child = element->FirstChildElement("Condition"); child != nullptr;
         child = child->NextSiblingElement("Condition")) {
        Check check;
        check.condition = createCondition(getAttrString(child, "class", ""));
        check.name = getAttrString(child, "name", "");
        check.value = getAttrString(child, "value", "");
        check.valueFalse = getAttrString(child, "value_false", "");
        // An entry without a condition object or a property name is dropped before load is called,
        // so onShow can use each stored condition without a null check.
        if (!check.condition || check.name.empty())
            continue;
        check.condition->load(child);
        m_checks.push_back(std::move(check));
    }
}

// The properties are set before Widget::onShow so that the children's "show_if" expressions can
// see the fresh values.
void ConditionCheckerWidget::onShow()
{
    for (const Check& check : m_checks) {
        const std::string text = check.condition->getProgressText();
        setProperty(check.name + "_str", text);
        // With no value given, the property carries the progress text and check is not called.
        if (check.value.empty()) {
            setProperty(check.name, text);
        } else if (check.condition->check()) {
            setProperty(check.name, check.value);
        } else if (!check.valueFalse.empty()) {
            setProperty(check.name, check.valueFalse);
        } else {
            // Removing the property keeps a value from an earlier show, when the condition held,
            // from lingering.
            removeProperty(check.name);
        }
    }
    Widget::onShow();
}
