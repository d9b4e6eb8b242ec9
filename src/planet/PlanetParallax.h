#pragma once

#include "planet/PlanetTurn.h"

class PlanetControl;
class Widget;

// A background layer of the planet screen that follows the planet: it slides towards the
// side to which the planet has moved (at most half its overhang times "offset_factor") and
// turns with it ("rotate_factor" of each turn). Without a control or a layer it does nothing.
class PlanetParallax {
public:
    virtual ~PlanetParallax() = default;

    // Neither is owned; the layer may be null. Turns the layer to 45 degrees and reads its
    // factors, each clamped to [0, 1] (default 1).
    void init(PlanetControl* control, Widget* layer);
    // Seconds (0 turns at once) and degrees of the planet's turn.
    void rotateBy(float duration, bool decelerating, float delta);
    void update(float dt);

    float getOffsetFactor() const { return m_offsetFactor; }
    float getRotateFactor() const { return m_rotateFactor; }
    bool isTurning() const { return m_turn.speed > kStopSpeed || m_turn.speed < -kStopSpeed; }

private:
    // Close enough to rest: a layer stops a little before the planet does.
    static constexpr float kStopSpeed = 0.0001f;

    void slide();
    void turn(float dt);

    PlanetControl* m_control = nullptr;
    Widget* m_layer = nullptr;
    float m_offsetFactor = 0.0f;
    float m_rotateFactor = 0.0f;
    PlanetTurn m_turn;
};
