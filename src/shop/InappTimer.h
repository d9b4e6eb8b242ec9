#pragma once

#include "shop/TimerWidget.h"

#include <cstdint>

class Label;

// The countdown of an in-app offer to the end time its owner gives; its "time" label is
// rewritten only when the remaining second changes.
class InappTimer : public TimerWidget {
public:
    void onShow() override;
    bool isRunning() const override;
    void refreshTime() override;

    // Wall-clock seconds; 0 means no offer.
    void setTime(std::int64_t endTime);
    std::int64_t endTime() const { return m_endTime; }

private:
    Label* m_timeLabel = nullptr; // a descendant, not owned
    std::int64_t m_endTime = 0;
    std::int64_t m_shownRemaining = 0;
};
