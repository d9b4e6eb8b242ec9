#pragma once

#include "core/events/EventListener.h"

#include <string>

namespace testsupport {

// Counts the events of one name while it lives, without consuming them.
class EventCounter : public EventListener {
public:
    explicit EventCounter(const std::string& name) { listen(name); }
    bool processEvent(Event*) override
    {
        ++count;
        return false;
    }

    int count = 0;
};

} // namespace testsupport
