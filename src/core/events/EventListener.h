#pragma once

#include <string>

class Event;

// Subscriber of the event bus. Leaves every name it listens to when destroyed.
class EventListener {
public:
    EventListener() = default;
    // A copy is a new listener with no subscriptions.
    EventListener(const EventListener&) { }
    EventListener& operator=(const EventListener&) { return *this; }
    virtual ~EventListener();

    // True when the event is consumed: no later listener gets it.
    virtual bool processEvent(Event* event) = 0;

    void listen(const std::string& name);
    void unlisten(const std::string& name);
    // Does nothing while the bus has never been created.
    void unlistenAll();
};
