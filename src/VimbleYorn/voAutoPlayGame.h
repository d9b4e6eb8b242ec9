#pragma once

#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"

#include <cstdint>
#include <string>

// A debugging aid that plays the main chain by itself through the same commands a player
// gives, until every main game is completed or the player touches the play screen.
class voAutoPlayGame : public EventListener, public TimerListener {
public:
    enum State : std::int32_t { kIdle = 0, kOpening = 1, kPlaying = 2, kFinishing = 3 };

    // The single object, created on first use and never deleted.
    static voAutoPlayGame& instance();
    static void start();
    // Ends a run at once, as a touch on the play screen does; nothing while idle.
    void stop();

    bool processEvent(Event* event) override;
    void onTimer(const ZTime& elapsed) override;

    bool isActive() const { return m_active; }
    std::int32_t getState() const { return m_state; }
    // The first unlocked, unfinished game along the main chain; empty for none.
    std::string firstOpenGame() const;
    bool isChainCompleted() const;
    // The wait before the next combination, in seconds, from the two random draws.
    static float delayFor(float r1, float r2);

private:
    voAutoPlayGame() = default;
    void step();
    void begin();
    void play();
    void finish();
    void scheduleNext();

    bool m_active = false;
    std::int32_t m_state = kIdle;
};

// Adds the driver's start to the debug tap-code table (in builds with debug codes only).
void registerAutoPlayCheat();
