#pragma once

#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

// The end status of a quest: the current game's "game_status" as a text key in the "text"
// label, shown only while set; "progress" shows only while it is empty. Refreshed on show
// and on "game_status_change"; no current game counts as no status.
class StatusBarQuestEndMsg : public Widget, public EventListener {
public:
    ~StatusBarQuestEndMsg() override;

    void onShow() override;
    void onHide() override;
    bool processEvent(Event* event) override;
    void refresh();
};
