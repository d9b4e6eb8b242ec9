#pragma once

#include "core/time/ZTime.h"
#include "render/widgets/WidgetRef.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class EffectorChain;
class EffectorGroup;
class PlanetControl;
class Widget;

// Reveals the planet elements that wait to be shown: for each, a chain of effects on its
// layer picture (particles, a fade-in, a pulsing glow), the camera brought to it in the
// one-by-one modes, the element marked shown and "e_planet_cinema_show_element" posted. In
// shower mode a new element starts every 0.25 s; in the one-by-one modes when the previous
// chain ends. Also serves the intro, where picked elements light up and fade out again.
// Owned by the planet screen; main thread only.
class PlanetCinema {
public:
    static constexpr int kModeShower = 0;
    static constexpr int kModeOneByOne = 1;
    static constexpr int kModeReplay = 2;
    // From this many waiting elements on, a one-by-one start becomes a shower.
    static constexpr int kShowerFrom = 4;
    static constexpr ZTime kShowerInterval = ZTime::fromSeconds(0.25);
    static constexpr char kShowElementEvent[] = "e_planet_cinema_show_element";
    // Its parameter is a number: 1 after a shower, 0 after the one-by-one modes.
    static constexpr char kShowerFinishEvent[] = "e_shower_finish";
    static constexpr char kAppearEffectFile[] = "/particles/planet_create_element_3.ps";
    static constexpr char kShowEffectFile[] = "/particles/planet_create_element_2.ps";

    PlanetCinema();
    ~PlanetCinema();
    PlanetCinema(const PlanetCinema&) = delete;
    PlanetCinema& operator=(const PlanetCinema&) = delete;

    // Not owned.
    void setControl(PlanetControl* control) { m_control = control; }
    void setMode(int mode) { m_mode = mode; }
    int getMode() const { return m_mode; }
    // While paused no new element starts; running chains go on.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    // Refused while effects run.
    void start(int mode);
    // Nothing when no element waits.
    void showNextElement();
    void update(const ZTime& dt);
    // True when some element's effects are not finished.
    bool isRunning() const;
    // Drops every chain unfinished; with restoreAlpha each picture gets back the alpha of
    // its stored colour.
    void stop(bool restoreAlpha);
    // Stops, then shows every opened element's picture in its stored colour, without glow.
    void finish();

    // Whether effects were unfinished after the last start, update or element start that
    // set it (the mission panel waits for it).
    static bool isBusy();
    std::size_t groupCount() const { return m_groups.size(); }

private:
    struct Reveal {
        std::unique_ptr<EffectorGroup> group;
        WidgetRef picture;
    };

    void addGlow(Widget* picture, EffectorChain& chain, bool intro);
    // The particle widgets it added.
    std::vector<Widget*> addParticles(Widget* picture, EffectorChain& chain);
    void focusOnElement(Widget* picture);
    void focusInPlanetMode(Widget* planet, Widget* picture);
    void focusInCityMode(Widget* planet, Widget* picture);
    void postShowElement(const std::string& id);
    // The next element; when none is left running, the end of the sequence is announced.
    void continueSequence(bool shower);

    PlanetControl* m_control = nullptr;
    std::list<Reveal> m_groups;
    int m_mode = kModeShower;
    ZTime m_timer;
    bool m_paused = false;
};
