#pragma once

#include "core/app/CommandHandler.h"
#include "core/events/EventListener.h"
#include "render/widgets/Widget.h"

#include <string>
#include <vector>

// On the play screens: shows the child named by the property "base" (default "hints")
// while the current episode is not completed, and the child named by "next" (default
// "next_episode") once it is. Under the handler name "next_episode" the command "next"
// moves on to the next episode, as does the event "e_next_episode" (which also posts
// "e_next_episode_after"). After the last game of a main chain comes "GameOver"; after the
// last game of any other chain the screen goes back.
class NextEpisodeWidget : public Widget, public CommandHandler, public EventListener {
public:
    static constexpr char kHandlerName[] = "next_episode";

    // Leaves the handler name (when still its own) and the events.
    ~NextEpisodeWidget() override;

    void onShow() override;
    void onHide() override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    // Never consumes the event.
    bool processEvent(Event* event) override;

    void refresh();
    void goToNextEpisode();
};
