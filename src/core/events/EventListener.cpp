/*
 * Ties a listener's subscriptions to its lifetime by passing its own address to the process-wide
 * bus and withdrawing it on destruction.
 */
#include "core/events/EventListener.h"

#include "core/events/EventBus.h"

EventListener::~EventListener()
{
    unlistenAll();
}

void EventListener::listen(const std::string& name)
{
    EventBus::instance().listen(this, name);
}

void EventListener::unlisten(const std::string& name)
{
    EventBus::instance().unlisten(this, name);
}

void EventListener::unlistenAll()
{
    if (EventBus::exists())
        EventBus::instance().unlistenAll(this);
}
