#pragma once

#include "core/events/EventListener.h"
#include "planet/PlanetTutorialPopup.h"

// The second planet tutorial: when the first hands over ("e_show_tut_02"), an arrow points
// at the planet screen's back button.
class PlanetTutorial02 : public PlanetTutorialPopup, public EventListener {
public:
    static constexpr char kId[] = "tut_planet_2";

    PlanetTutorial02();

    void onStart() override;
    void onStop() override;
    // Never consumed.
    bool processEvent(Event* event) override;

    void showBackArrow();
};
