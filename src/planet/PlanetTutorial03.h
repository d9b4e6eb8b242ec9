#pragma once

#include "planet/PlanetTutorialPopup.h"

// The third planet tutorial: a second after the groups screen becomes current with new
// missions waiting, an arrow points at its planet button.
class PlanetTutorial03 : public PlanetTutorialPopup {
public:
    static constexpr char kId[] = "tut_planet_3";
    static constexpr double kDelaySeconds = 1.0;

    PlanetTutorial03();

    void onStart() override;
    void onStop() override;
    void tick(const ZTime& elapsed) override;

    void showPlanetArrow();
    const ZTime& getDelay() const { return m_delay; }

private:
    // 0 while nothing waits.
    ZTime m_delay;
};
