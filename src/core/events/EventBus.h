#pragma once

#include "core/events/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class EventListener;
class TiXmlElement;
class ZEvent;

// Delivers named events synchronously to their listeners in subscription order
// until one consumes the event.
class EventBus {
public:
    // The process-wide bus, created on first use and never destroyed.
    static EventBus& instance();
    static bool exists();

    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    void listen(EventListener* listener, const std::string& name);
    void unlisten(EventListener* listener, const std::string& name);
    void unlistenAll(EventListener* listener);
    // Listeners subscribed during a dispatch miss that event; listeners removed
    // (or destroyed) during it are not called any more.
    bool dispatch(Event* event);

    bool hasEntry(const std::string& name) const { return m_listeners.contains(name); }

private:
    struct Subscription {
        EventListener* listener;
        std::uint64_t serial; // tells a later re-subscription at the same address apart
    };

    EventBus() = default;
    static bool isSubscribed(const std::vector<Subscription>& live, const Subscription& subscription);

    std::map<std::string, std::vector<Subscription>, std::less<>> m_listeners;
    std::uint64_t m_nextSerial = 0;
    // Counts removals, so a dispatch checks its copy only when something left.
    std::uint64_t m_removals = 0;
};

bool dispatchEvent(Event* event);
bool dispatchNamedEvent(const std::string& name, void* sender);
inline bool dispatchNamedEvent(const std::string& name, void* sender, std::nullptr_t)
{
    return dispatchNamedEvent(name, sender);
}
template <EventParam T> bool dispatchNamedEvent(const std::string& name, void* sender, T* param)
{
    Event event(name, sender, param);
    return dispatchEvent(&event);
}
// The event's parameter is a Json document of the text ("{}" when empty).
bool dispatchZEvent(const std::string& name, void* sender, const std::string& jsonText);
// Appends a ZEvent for each "Event" child of element with a non-empty "id": the id
// is the name, the element text the JSON parameter.
void loadEventsFromXml(std::vector<std::unique_ptr<ZEvent>>& events, const TiXmlElement* element, void* sender);
