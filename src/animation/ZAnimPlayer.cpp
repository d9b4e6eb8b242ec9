/*
 * A widget that owns named animations and advances one at a time. Activation resolves them all,
 * starts the automatic one and begins listening; a matching event then switches to another. Hiding
 * ends the listening but leaves the current animation set.
 */
#include "animation/ZAnimPlayer.h"

#include "animation/ZAnim.h"
#include "core/app/FactoryRegistry.h"
#include "core/events/Event.h"
#include "core/json/Json.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

ZAnimPlayer::ZAnimPlayer() = default;

ZAnimPlayer::~ZAnimPlayer()
{
    // Covers a player destroyed without being hidden first.
    unlistenAll();
}

void ZAnimPlayer::loadFromXml(const std::string& basePath, const TiXmlElement* element)
{
    Widget::loadFromXml(basePath, element);
    if (!element)
        return;
    m_autoName = getAttrString(element, "auto", "");
    m_loop = getAttrInt(element, "loop", 0) != 0;
    m_eventName = getAttrString(element, "event", "");
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!child->Value())
            continue;
        if (auto anim = createByName<ZAnim>(FactoryRegistry::instance(), child->Value())) {
            anim->load(child);
            addAnim(std::move(anim));
        }
    }
}

bool ZAnimPlayer::addAnim(std::unique_ptr<ZAnim> anim)
{
    if (!anim)
        return false;
    // The name is read once as the key, so the animation must be loaded before it is added.
    const std::string name = anim->name();
    return m_anims.emplace(name, std::move(anim)).second;
}

ZAnim* ZAnimPlayer::find(const std::string& name) const
{
    auto it = m_anims.find(name);
    return it == m_anims.end() ? nullptr : it->second.get();
}

void ZAnimPlayer::onActivate()
{
    Widget::onActivate();
    // All are rewound, not just the automatic one, because an event may start any of them later
    // and start does not resolve targets.
    for (auto& entry : m_anims)
        entry.second->rewind();
    if (!m_autoName.empty())
        play(m_autoName, m_loop);
    if (!m_eventName.empty())
        listen(m_eventName);
}

void ZAnimPlayer::onHide()
{
    unlistenAll();
    Widget::onHide();
}

void ZAnimPlayer::update(const ZTime& dt)
{
    Widget::update(dt);
    if (m_current)
        m_current->update(dt);
}

void ZAnimPlayer::play(const std::string& name, bool loop)
{
    // Points into m_anims, which keeps ownership.
    m_current = find(name);
    if (m_current)
        m_current->start();
    m_loop = loop;
}

bool ZAnimPlayer::processEvent(Event* event)
{
    // Without the empty check, an unnamed event would match a player that has no event set.
    if (!event || m_eventName.empty() || event->name != m_eventName)
        return false;
    // Only a JSON parameter says what to play; any other kind is ignored.
    const Json* json = event->paramAs<Json>();
    if (!json)
        return false;
    play(json->get("name").toString(""), json->get("loop").asBoolOr(false));
    return false;
}
