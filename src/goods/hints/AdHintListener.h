#pragma once

#include "core/events/EventListener.h"

#include <cstdint>
#include <map>
#include <string>

class HintDialogDelegate;

// The video-hint counters of one hint good. A new entry starts all zero.
struct AdHintState {
    bool enabled = false;
    int max_quantity = 0;
    // Videos that may be offered now.
    std::uint32_t quantity = 0;
    // Seconds for one unit to come back; 0 never.
    std::uint32_t resp_rate = 0;
    // Unix seconds of the last earned hint.
    std::int64_t last_use_time = 0;
};

// Applies the JSON text of "ad_hints_config" (one object per hint good) to the states: the
// members present replace the values held. An empty text or "{}" changes nothing; a text that
// does not parse, a hint that is not an object and a member that is not a number are skipped.
// Negative counts read 0, so no counter wraps. With report, each bad value is logged once.
void applyAdHintsConfig(const std::string& text, std::int64_t now, std::map<std::string, AdHintState>& states,
                        bool report = true);
// One recharge step at now: the whole units elapsed since the last use come back, up to
// max_quantity; a last use in the future adds nothing.
void rechargeAdHint(AdHintState& state, std::int64_t now);

// Lets the player earn a hint with a rewarded video once a hint good is used up, and hands
// the earned hint to the hint user (the play screen) or, without one, to the artifact screens.
// One for the run, made on first use; the counters live in memory.
class AdHintListener : public EventListener {
public:
    static AdHintListener& instance();

    // Not owned; null sends earned hints out as "event_artifact_use_hint".
    void setHintUser(HintDialogDelegate* user) { m_hintUser = user; }
    HintDialogDelegate* getHintUser() const { return m_hintUser; }

    bool isAdHintAvailable(const std::string& hint);
    void markAdHintUsed(const std::string& hint);
    bool processEvent(Event* event) override;

    // Reads "ad_hints_config" into the counters.
    void loadAdHintsConfig();
    const AdHintState* state(const std::string& hint) const;
    // Forgets every counter and the hint user: a fresh run, for tests.
    void reset();

private:
    AdHintListener();

    HintDialogDelegate* m_hintUser = nullptr;
    std::map<std::string, AdHintState> m_states;
    // The last configuration text whose faults were logged.
    std::string m_reportedText;
};
