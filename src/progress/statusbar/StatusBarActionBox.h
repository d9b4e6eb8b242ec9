#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <cstdint>
#include <string>

class Label;

// The countdown of the running sale offer in its "timer" label, through the localized
// property "alias" (default "%s"), counted down by wall-clock seconds. The box shows only
// while time is left; a countdown run below 0 fetches the sale timers again.
class StatusBarActionBox : public Widget, public EventListener {
public:
    ~StatusBarActionBox() override;

    void onShow() override;
    void onHide() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override;

    void refreshRemaining();
    void tick();

    std::int64_t getRemaining() const { return m_remaining; }

private:
    std::int64_t m_lastSecond = 0;
    Label* m_timer = nullptr; // a descendant, not owned
    std::int64_t m_remaining = 0;
    std::string m_format;
};
