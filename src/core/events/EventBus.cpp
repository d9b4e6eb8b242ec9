/*
 * Keeps one list of subscriptions per event name and walks it when an event is dispatched. The
 * free functions build an event on the stack and pass it to the process-wide bus, so the event is
 * gone once dispatch returns and a listener must not keep its pointer. Serials and the removal
 * count let a walk over a copied list notice changes made by the listeners it calls. The lists
 * have no lock, so calls must not overlap between threads.
 */
#include "core/events/EventBus.h"

#include "core/events/Event.h"
#include "core/events/EventListener.h"
#include "core/events/ZEvent.h"
#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<bool> s_busCreated{false};

} // namespace

EventBus& EventBus::instance()
{
    // Held by a pointer that is never deleted, so listeners with static lifetime can still
    // unsubscribe while the program exits.
    static EventBus* bus = [] {
        auto* created = new EventBus();
        s_busCreated.store(true);
        return created;
    }();
    return *bus;
}

bool EventBus::exists()
{
    return s_busCreated.load();
}

void EventBus::listen(EventListener* listener, const std::string& name)
{
    if (!listener || name.empty())
        return;
    // Creates the entry if there is none; it stays after its last listener leaves, so hasEntry
    // keeps answering true.
    std::vector<Subscription>& list = m_listeners[name];
    const bool present =
        std::any_of(list.begin(), list.end(), [listener](const Subscription& s) { return s.listener == listener; });
    // A repeated listen keeps the first place in the order and the first serial.
    if (!present)
        list.push_back({listener, m_nextSerial++});
}

void EventBus::unlisten(EventListener* listener, const std::string& name)
{
    if (!listener || name.empty())
        return;
    auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    m_removals += std::erase_if(it->second, [listener](const Subscription& s) { return s.listener == listener; });
}

void EventBus::unlistenAll(EventListener* listener)
{
    if (!listener)
        return;
    for (auto& [name, list] : m_listeners)
        m_removals += std::erase_if(list, [listener](const Subscription& s) { return s.listener == listener; });
}

// Address and serial must both match: if a listener copied with serial 3 leaves and subscribes
// again as 7 during the dispatch, the copy's entry no longer counts and it misses this event.
bool EventBus::isSubscribed(const std::vector<Subscription>& live, const Subscription& subscription)
{
    return std::any_of(live.begin(), live.end(), [&subscription](const Subscription& s) {
        return s.listener == subscription.listener && s.serial == subscription.serial;
    });
}

bool EventBus::dispatch(Event* event)
{
    if (!event)
        return false;
    // Traced before the listeners are looked up: an event nobody hears is worth seeing too.
    ofLog(OF_VERBOSE, "event: %s", event->name.c_str());
    auto it = m_listeners.find(event->name);
    if (it == m_listeners.end() || it->second.empty())
        return false;
    // Iterate a copy: listeners may subscribe, unsubscribe or dispatch from inside.
    const std::vector<Subscription> listeners = it->second;
    // Map entries are never erased, so this list stays the live one throughout.
    const std::vector<Subscription>& live = it->second;
    // A nested dispatch or a destroyed listener may raise the count; while it is unchanged, the
    // search through the live list is skipped.
    const std::uint64_t removalsAtStart = m_removals;
    for (const Subscription& subscription : listeners) {
        // Something was removed meanwhile: call only listeners still subscribed, so a
        // listener destroyed by an earlier one is never reached.
        if (m_removals != removalsAtStart && !isSubscribed(live, subscription))
            continue;
        if (subscription.listener->processEvent(event))
            return true;
    }
    return false;
}

bool dispatchEvent(Event* event)
{
    if (!event)
        return false;
    return EventBus::instance().dispatch(event);
}

bool dispatchNamedEvent(const std::string& name, void* sender)
{
    Event event(name, sender);
    return dispatchEvent(&event);
}

bool dispatchZEvent(const std::string& name, void* sender, const std::string& jsonText)
{
    ZEvent event(name, sender, jsonText);
    return dispatchEvent(&event);
}

void loadEventsFromXml(std::vector<std::unique_ptr<ZEvent>>& events, const TiXmlElement* element, void* sender)
{
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement("Event"); child;
         child = child->NextSiblingElement("Event")) {
        const std::string id = getAttrString(child, "id", "");
        if (id.empty())
            continue;
        // The sender is stored as a bare pointer, so it must stay valid for as long as the events
        // are used.
        events.push_back(std::make_unique<ZEvent>(id, sender, getElementText(child, "")));
    }
}
