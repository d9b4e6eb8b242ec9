/*
 * Keeps one pointer to the installed services, which it does not own, and falls back to a static
 * default object, so callers get a usable reference either way.
 */
#include "screens/ScreenServices.h"

#include "core/app/Application.h"
#include "core/events/MessageQueue.h"

namespace {
ScreenServices* g_services = nullptr;
} // namespace

MessageQueue& ScreenServices::messageQueue()
{
    if (Application* app = Application::instance())
        return app->getMessageQueue();
    static MessageQueue queue;
    return queue;
}

ScreenServices& screenServices()
{
    static ScreenServices defaults;
    return g_services ? *g_services : defaults;
}

void setScreenServices(ScreenServices* services)
{
    g_services = services;
}
