/*
 * Actions that do their work in a single apply: dispatch a command, send an event, start a sound
 * or mark the target widget. Their settings come from load or from the setters, and apply ignores
 * the progress value it is given. The sound action reaches its player through one pointer shared
 * by the whole program, which has to be set before the action fires for anything to be heard.
 */
#include "animation/MessageActions.h"

#include "animation/ActionXml.h"
#include "core/app/CommandHandlerRegistry.h"
#include "core/events/EventBus.h"
#include "core/events/ZEvent.h"
#include "core/json/Json.h"
#include "core/text/StringUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

namespace {
ISoundPlayer* g_soundPlayer = nullptr;
}

void setSoundPlayer(ISoundPlayer* player)
{
    g_soundPlayer = player;
}

ISoundPlayer* getSoundPlayer()
{
    return g_soundPlayer;
}

ActionSendCmd::ActionSendCmd() : m_binding("", {}, "")
{
}

void ActionSendCmd::apply(float)
{
    // An empty command sends nothing, yet the action still finishes, so it cannot hold up what
    // waits for it.
    if (!m_binding.command.empty())
        CommandHandlerRegistry::instance().dispatch(m_binding);
    setFinished(true);
}

bool ActionSendCmd::load(const TiXmlElement* element)
{
    const bool ok = Action::load(element);
    ActionAttrReader reader(element);
    m_binding =
        CommandBinding(reader.getString("cmd", ""), {}, reader.getString("handler", ""), reader.getString("tag", ""));
    // The attribute takes index 0 even when it is missing, so Param children start at index 1:
    // children b and c without the attribute give "", b, c.
    m_binding.params.push_back(reader.getString("param", ""));
    if (element) {
        for (const TiXmlElement* param = element->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param")) {
            if (const char* value = param->Attribute("value"))
                m_binding.params.push_back(value);
        }
    }
    return ok;
}

void ActionSendEvent::apply(float)
{
    // Set before dispatching, so receivers already see a finished action and both early returns
    // leave it finished.
    setFinished(true);
    if (m_event.empty())
        return;
    if (!m_json.empty()) {
        ZEvent event(m_event, this, m_json);
        dispatchEvent(&event);
        return;
    }
    Event event(m_event, this, &m_params);
    dispatchEvent(&event);
}

bool ActionSendEvent::load(const TiXmlElement* element)
{
    const bool ok = Action::load(element);
    ActionAttrReader reader(element);
    m_event = reader.getString("event", "");
    m_json = trim(getElementText(element, ""));
    // The element's text is the JSON; if there is any, apply sends it and leaves the param list
    // out.
    splitString(m_params, reader.getString("param", ""), ",;", true);
    // Refused here, naming the file, rather than failing unnamed at every firing.
    if (!m_json.empty() && Json(m_json).hasError())
        reader.fail("(event JSON)", m_json);
    return ok && reader.ok();
}

void ActionPlaySound::apply(float)
{
    setFinished(true);
    if (m_sound.empty() || !g_soundPlayer)
        return;
    if (m_voice)
        g_soundPlayer->playVoice(m_sound, false);
    else
        g_soundPlayer->playSound(m_sound, false);
}

bool ActionPlaySound::load(const TiXmlElement* element)
{
    const bool ok = Action::load(element);
    ActionAttrReader reader(element);
    m_sound = reader.getString("sound", "");
    m_voice = reader.getInt("voice", 0) != 0;
    return ok && reader.ok();
}

void ActionMarkedForDelete::apply(float)
{
    setFinished(true);
    if (Widget* target = getTarget())
        target->markForRemoval();
}
