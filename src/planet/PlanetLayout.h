#pragma once

#include "core/events/EventListener.h"
#include "core/geom/ofPoint.h"
#include "core/time/ZTime.h"
#include "planet/DoubleReleaseDetector.h"
#include "planet/PlanetCinema.h"
#include "planet/PlanetControl.h"
#include "planet/PlanetParallax.h"
#include "planet/SwipeTracker.h"
#include "render/widgets/ZButtonDelegate.h"
#include "screens/IPlanetScreen.h"
#include "screens/Layout.h"

#include <string>
#include <vector>

class ZButton;

// The screen of planet mode ("PlanetLayout"): the planet picture that the player pans, zooms
// and turns with one and two fingers and two hold-to-turn buttons, two parallax layers, the
// first visit's spinning intro and the cinema that reveals new planet elements. A tap on the
// planet goes back. "planet_mode" "city" makes it a flat map: no turning, pan bounds and a
// stronger pinch.
class PlanetLayout : public Layout, public ZButtonDelegate, public EventListener, public IPlanetScreen {
public:
    static constexpr float kDefaultTouchZone = 0.85f;
    // A release this close (integer part) to its press is a tap.
    static constexpr int kTapDistance = 2;
    // A press in the frame in which a pinch ended is shifted this far: never a tap.
    static constexpr float kPinchEndShift = 9999.0f;
    static constexpr float kSettleSeconds = 0.75f;
    static constexpr float kSpinSpeed = 30.0f;
    static constexpr float kSpinDamping = 0.015f;
    static constexpr float kIntroDegreesPerSecond = 45.0f;
    static constexpr float kCityPinchFactor = 4.0f;

    PlanetLayout();
    ~PlanetLayout() override;

    void onShow() override;
    void onDeactivate() override;
    void onHide() override;
    void update(const ZTime& dt) override;

    bool touchDown(const ofPoint& point) override;
    void touchMoved(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    bool scrollWheel(float delta) override;
    void touchCancelled(const ofPoint& point) override;
    bool touchesDown(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesUp(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

    // The back key presses the toolbar's back button, except while the first visit's intro
    // spins the planet.
    bool onBack() override;
    bool processEvent(Event* event) override;
    bool processCommand(const std::string& command, const std::vector<std::string>& params) override;
    void onButtonClicked(ZButton* button) override { }

    bool isAppearAnimFinished() const override { return m_appearAnimFinished; }
    // Turns the planet and both parallax layers; nothing in city mode.
    void rotateBy(float duration, bool decelerating, float delta);
    // "start", "finish", "pause", "play", "next" of the cinema's buttons.
    void cinemaControl(const std::string& command);

    bool isCityMode() const { return m_control.getMode() == IPlanetControl::kCityMode; }
    bool isInTouchZone(const ofPoint& local) const;
    PlanetControl& getControl() { return m_control; }
    PlanetCinema& getCinema() { return m_cinema; }
    Widget* getPlanet() const { return m_planet; }
    const SwipeTracker& getSwipe() const { return m_swipe; }
    bool isShowedIntro() const { return m_showedIntro; }
    bool isIntroRunning() const { return m_introRunning && !m_showedIntro; }
    bool isTouchActive() const { return m_touchActive > 0.0f; }
    int getTouchCount() const { return m_touchCount; }
    float getLastRotationStep() const { return m_lastRotationStep; }
    float getPrevRotationStep() const { return m_prevRotationStep; }

private:
    ofPoint toLocal(const ofPoint& point) const;
    TouchSet toLocalTouches(const TouchSet& touches) const;
    void startIntro();
    void addReturnTarget();
    void endPinch();
    void spinStep(float seconds);
    void glideStep(float seconds);
    void setCinemaPaused(bool paused);
    void updateCinemaButton();
    void restoreElementPictures();
    void goBack();
    void post(const std::string& name);

    Widget* m_planet = nullptr; // child "Planet"
    ZButton* m_rotLeft = nullptr;
    ZButton* m_rotRight = nullptr;
    PlanetControl m_control;
    PlanetParallax m_parallaxFar;
    PlanetParallax m_parallaxNear;
    PlanetCinema m_cinema;
    bool m_showedIntro = false;
    // The intro was started by this show and has not ended yet.
    bool m_introRunning = false;
    bool m_appearAnimFinished = false;
    bool m_cinemaRunning = false;
    float m_introAngleOffset = 0.0f;
    float m_touchActive = 0.0f;
    ofPoint m_pressPoint;
    ofPoint m_lastPoint;
    bool m_multiTouchJustEnded = false;
    DoubleReleaseDetector m_doubleRelease;
    SwipeTracker m_swipe;
    int m_touchCount = 0;
    TouchSet m_lastTouches;
    ofPoint m_pinchCentre;
    ZTime m_pinchStart;
    ZTime m_pinchTimer;
    float m_lastRotationStep = 0.0f;
    float m_prevRotationStep = 0.0f;
    float m_spinSpeed = 0.0f;
    float m_spinDirection = 0.0f;
    float m_spinDamping = kSpinDamping;
};
