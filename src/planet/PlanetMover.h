#pragma once

#include "planet/PlanetControllerComponent.h"

// Eased moves of the planet's centre: a running move and one queued settle, an elastic
// limit around the screen centre, and hard pan bounds in city mode. Times in seconds; a
// duration of 0 acts at once.
class PlanetMover : public PlanetControllerComponent {
public:
    // Easings: progress t gives t, sqrt(t), t*t, or a sine ease in and out.
    static constexpr int kLinear = 0;
    static constexpr int kSquareRoot = 1;
    static constexpr int kSquare = 2;
    static constexpr int kSine = 3;

    struct Move {
        ofPoint start;
        ofPoint end;
        float duration = 0.0f;
        float progress = 0.0f;
        int easing = kLinear;
        bool active = false;
    };

    static float ease(int easing, float t);

    // Stores the control, forgets both moves and centres the planet at once.
    void setControl(IPlanetControl* control) override;
    void update(const ZTime& elapsed) override;
    bool isActive() const override { return m_current.active || m_queued.active; }

    void centre(float duration);
    void moveTo(const ofPoint& point, float duration, int easing);
    void moveBy(const ofPoint& delta, float duration, int easing);
    void centreWithOffset(const ofPoint& point, float duration);
    // An eased move to the elastic target; queued behind a running move.
    void settle(float duration);
    // The planet centre, or the nearest point within maxOffset of the screen centre.
    ofPoint elasticTarget() const;
    float maxOffset() const;

    const Move& currentMove() const { return m_current; }
    const Move& queuedMove() const { return m_queued; }

private:
    // In city mode the planet's half extent must still cover the visible area.
    ofPoint clampToPanBounds(const ofPoint& point) const;
    void step(float seconds);

    Move m_current;
    Move m_queued;
};
