#pragma once

#include "core/time/ZTime.h"

// Anything updated once per frame with the frame's elapsed time.
class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void update(const ZTime& dt) = 0;
};
