#pragma once

#include <ifaddrs.h>
#include <net/if.h>

namespace gamerun {

// Whether a link other than the loopback is up: the game's downloads wait for one.
inline bool hasOutsideLink()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        found = found || (entry->ifa_addr != nullptr && (entry->ifa_flags & IFF_UP) &&
                          (entry->ifa_flags & IFF_RUNNING) && !(entry->ifa_flags & IFF_LOOPBACK));
    ::freeifaddrs(list);
    return found;
}

} // namespace gamerun
