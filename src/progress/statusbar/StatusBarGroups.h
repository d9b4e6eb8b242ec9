#pragma once

#include "progress/statusbar/StatusBarCounter.h"

class FlashTimer;

// The opened-group counter's base: every instance shares one flash timer.
class BaseStatusBarGroups : public StatusBarCounter {
public:
    static FlashTimer& sharedFlashTimer();

protected:
    FlashTimer& flashTimer() override { return sharedFlashTimer(); }
};

// Distinct groups opened over the current game's chain up to it, of all visible groups of
// the whole chain.
class StatusBarGroups : public BaseStatusBarGroups {
public:
    void updateCount() override;
};
