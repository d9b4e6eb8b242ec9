#pragma once

#include "core/events/EventListener.h"
#include "core/time/ZTime.h"
#include "render/widgets/Widget.h"
#include "render/widgets/ZButtonDelegate.h"

// The main menu's way into the universe: on timers it switches between the help it sits
// beside and an advert for the universe, whose button a promo selector may choose.
class VimbleUniverseWidget : public Widget, public ZButtonDelegate, public EventListener {
public:
    enum State { kHelp = 0, kUniverse = 1 };

    void onShow() override;
    void update(const ZTime& dt) override;
    bool processEvent(Event* event) override { return false; }
    void onButtonClicked(ZButton* button) override { showHelp(); }

    virtual void showHelp();
    // Shows the universe when the settings and the progress allow it; false otherwise.
    bool tryShowUniverse();
    void showUniverse();

    int getState() const { return m_state; }
    ZTime getWaitTime() const { return m_waitTime; }
    ZTime getShowTime() const { return m_showTime; }

private:
    void post(const char* name);

    int m_state = kHelp;
    ZTime m_elapsed;
    ZTime m_waitTime;
    ZTime m_showTime;
};
