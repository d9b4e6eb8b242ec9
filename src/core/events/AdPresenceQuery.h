#pragma once

#include "core/events/Event.h"

#include <string>

// Whether a rewarded video can be shown now for a placement: carried by
// "EVENT_AD_PRESENCE_REQUEST" and answered, within the same dispatch, by
// "EVENT_AD_PRESENCE_RESPONSE" with the flag filled in.
struct AdPresenceQuery {
    std::string placement;
    bool available = false;
};

template <> struct EventParamTraits<AdPresenceQuery> {
    static constexpr EventParamKind kind = EventParamKind::AdPresence;
};
