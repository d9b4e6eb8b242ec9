#pragma once

#include "planet/PlanetControllerComponent.h"
#include "planet/PlanetTurn.h"

// Turns of the planet: plain turns take the shorter way round; decelerating turns slow down
// and come to rest short of their target (the flick after a swipe). Ignored in city mode.
class PlanetRotate : public PlanetControllerComponent {
public:
    // A decelerating turn is at rest once its speed (progress per second) falls to this, a
    // little after the parallax layers stop at 0.0001.
    static constexpr float kRestSpeed = 0.00001f;

    // Stores the control, stops any turn and turns the planet back to 0.
    void setControl(IPlanetControl* control) override;
    void update(const ZTime& elapsed) override;
    bool isActive() const override { return m_turn.speed > 0.0f; }

    // Seconds; 0 turns at once. Degrees.
    void rotateTo(float duration, bool decelerating, float angle);
    void rotateBy(float duration, bool decelerating, float delta);

    float getProgress() const { return m_turn.progress; }
    float getTargetAngle() const { return m_turn.target; }

private:
    float currentRotation() const;
    void setRotation(float degrees);

    PlanetTurn m_turn;
};
