#pragma once

#include "render/widgets/Widget.h"

class Label;

// The countdown of the starter-kit offer, which runs for a configured time from the first
// start. Whether it runs is decided at each show; it stops when the kit is off offer.
class StarterKitTimer : public Widget {
public:
    void onShow() override;
    void update(const ZTime& dt) override;

    bool isRunning() const { return m_running; }

private:
    void setRunning(bool running);

    Label* m_timeLabel = nullptr; // a descendant, not owned
    bool m_running = false;
};
