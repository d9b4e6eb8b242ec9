#pragma once

#include "progress/statusbar/StatusBarCounter.h"

class FlashTimer;

// The found-element counter's base: every instance shares one flash timer.
class BaseStatusBarElements : public StatusBarCounter {
public:
    static FlashTimer& sharedFlashTimer();

protected:
    FlashTimer& flashTimer() override { return sharedFlashTimer(); }
};

// Distinct elements opened over the main chain up to the current game, of all its games'
// visible elements.
class StatusBarElements : public BaseStatusBarElements {
public:
    void updateCount() override;
};
