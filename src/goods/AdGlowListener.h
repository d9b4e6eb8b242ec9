#pragma once

#include "core/events/EventListener.h"

#include <string>

// Credits a watched glow video: "event_ad_glow_return" with "glow:" and a number adds that
// many charges to the light, whether or not the light box is still open. One for the run,
// made by the first show of the light box.
class AdGlowListener : public EventListener {
public:
    static AdGlowListener& instance();
    bool processEvent(Event* event) override;

    // The charges a return text credits: the number after "glow:"; 0 for a shorter text, one
    // not starting with "glow:", a non-number or a negative number.
    static unsigned readGlowCredit(const std::string& text);

private:
    AdGlowListener();
};
