#pragma once

#include "core/events/Event.h"

#include <string>

// One group of an episode's elements.
struct ElementGroupInfo {
    std::string name;
    // Every element of the group is adult.
    bool adultOnly = false;
};

template <> struct EventParamTraits<ElementGroupInfo> {
    static constexpr EventParamKind kind = EventParamKind::ElementGroup;
};
