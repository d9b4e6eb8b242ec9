/*
 * Listens for the device's event from construction to destruction and hands each one to the box
 * function, if one was given.
 */
#include "app/LinkFailureNotice.h"

#include "core/device/Device.h"
#include "core/events/Event.h"

LinkFailureNotice::LinkFailureNotice(ShowBox show) : m_show(std::move(show))
{
    listen(Device::kLinkNotOpenedEvent);
}

LinkFailureNotice::~LinkFailureNotice()
{
    unlistenAll();
}

bool LinkFailureNotice::processEvent(Event* event)
{
    if (event->name == Device::kLinkNotOpenedEvent && m_show)
        m_show(kTextKey, kButton);
    return false;
}
