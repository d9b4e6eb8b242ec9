#pragma once

#include "core/events/EventListener.h"
#include "core/time/TimerListener.h"
#include "progress/tutorial/ATutorial.h"

// The first planet tutorial: on the planet screen it waits 1.5 seconds, or for the end of
// two one-by-one cinema sequences, and then hands over to the second.
class PlanetTutorial01 : public ATutorial, public EventListener, public TimerListener {
public:
    static constexpr char kId[] = "tut_planet_1";
    static constexpr float kWaitSeconds = 1.5f;

    PlanetTutorial01();

    void onStart() override;
    void onStop() override;
    // Adds "elementShowedCount".
    void save(TiXmlElement* element) const override;
    // Takes "elementShowedCount" (not a whole number: 0, logged).
    void load(const TiXmlElement* element) override;
    void resetStarted() override;
    // "e_shower_finish" with a one-by-one flag counts a sequence; never consumed.
    bool processEvent(Event* event) override;
    void onTimer(const ZTime& elapsed) override;

    // Completes the tutorial and posts "e_show_tut_02".
    void finish();
    int getElementShowedCount() const { return m_elementShowedCount; }

private:
    int m_elementShowedCount = 0;
};
