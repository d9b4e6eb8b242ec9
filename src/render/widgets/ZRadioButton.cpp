/*
 * Keeps a group of check buttons exclusive without the buttons knowing each other. An accepted
 * change is broadcast as one named event carrying layout, group, state and sender; every radio
 * button listens to that event and turns itself off when another button of its own group went on.
 * Touches on a button that is already on are ignored, so tapping it cannot leave the group empty.
 */
#include "render/widgets/ZRadioButton.h"

#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "render/widgets/WidgetServices.h"

#include <tinyxml.h>

namespace {
// One event serves all groups, which is why receivers compare both layout and group.
constexpr const char* kRadioEvent = "event_radio_button_change";
}

ZRadioButton::ZRadioButton()
{
    listen(kRadioEvent);
}

ZRadioButton::ZRadioButton(const std::string& name) : ZCheckButton(name)
{
    listen(kRadioEvent);
}

ZRadioButton::~ZRadioButton()
{
    unlistenAll();
}

void ZRadioButton::setGroup(const std::string& layout, const std::string& group)
{
    m_layoutName = layout;
    m_groupName = group;
}

void ZRadioButton::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    if (element != nullptr) {
        const char* layout = element->Attribute("layout");
        // "current" or no attribute is resolved to a name now, at load time; a later change of
        // screen does not alter the group.
        if (layout != nullptr && std::string(layout) != "current") {
            m_layoutName = layout;
        } else {
            // No current screen: the empty name.
            Widget* current = widgetServices().getCurrentLayout();
            m_layoutName = current != nullptr ? current->getName() : std::string();
        }
        if (const char* group = element->Attribute("group"))
            m_groupName = group;
    }
    ZCheckButton::loadFromXml(basePath, element);
}

bool ZRadioButton::touchDown(const ofPoint& point)
{
    if (getState() == kOn)
        return false;
    return ZCheckButton::touchDown(point);
}

void ZRadioButton::touchUp(const ofPoint& point)
{
    if (getState() == kOn)
        return;
    ZCheckButton::touchUp(point);
}

void ZRadioButton::requestToggle()
{
    // commitToggle is virtual, so calling it through this base-class pointer still reaches the
    // override below and its broadcast.
    if (m_radioDelegate != nullptr)
        m_radioDelegate->onToggleRequest(this, &ZCheckButton::commitToggle);
}

void ZRadioButton::commitToggle(bool accept)
{
    // The base commits first, so getState() below reports the new state. A refused change sends
    // nothing.
    ZCheckButton::commitToggle(accept);
    if (!accept)
        return;
    Json change;
    change.add("layout", JsonType::String).setString(m_layoutName);
    change.add("group", JsonType::String).setString(m_groupName);
    change.add("state", JsonType::Integer).setInt(getState());
    change.add("name", JsonType::String).setString(getName());
    dispatchNamedEvent(kRadioEvent, static_cast<Widget*>(this), &change);
}

bool ZRadioButton::processEvent(Event* event)
{
    if (event == nullptr || event->name != kRadioEvent)
        return false;
    const Json* change = event->paramAs<Json>();
    if (change == nullptr)
        return false;
    const std::string layout = change->get("layout").toString("");
    const std::string group = change->get("group").toString("");
    const int state = change->get("state").asIntOr(0);
    // The sender is compared as Widget*, the same conversion used when dispatching, since this
    // class has several bases. A change to off passes through here without effect.
    if (event->sender != static_cast<Widget*>(this) && layout == m_layoutName && group == m_groupName && state == kOn)
        setOff();
    // False even after a match, so the event goes on to the other buttons of the group.
    return false;
}
