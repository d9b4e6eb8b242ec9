#pragma once

#include "render/widgets/Widget.h"

// A countdown that shows itself while it has time left and hides itself afterwards.
class TimerWidget : public Widget {
public:
    void onShow() override;
    void update(const ZTime& dt) override;

    virtual bool isRunning() const = 0;
    virtual bool isShown() const { return isVisible(); }
    virtual void showTimer();
    virtual void hideTimer();
    virtual void refreshTime() = 0;
};
