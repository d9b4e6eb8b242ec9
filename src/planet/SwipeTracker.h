#pragma once

#include "core/geom/ofPoint.h"

#include <cstdint>

// The speed and direction of a one-finger throw, measured between the last drag step and the
// release; it decays afterwards like a glide on ice. Points as delivered, wall-clock time.
class SwipeTracker {
public:
    // Per second: the glide keeps exp(k t) of its speed after t seconds.
    static constexpr float kDecay = -9.721166f;
    // Above this speed (units per second) a released drag keeps gliding.
    static constexpr float kGlideSpeed = 25.0f;
    static constexpr float kMaxSpeed = 2000.0f;
    // A release closer than this to the last step is no throw.
    static constexpr float kMinLength = 4.0f;

    // Forgets the throw and starts a new one at the point.
    void reset(const ofPoint& point, std::int64_t nowMillis);
    void clear();
    void track(const ofPoint& point, std::int64_t nowMillis);
    // Measures the throw; only after a drag step.
    void finish(const ofPoint& point, std::int64_t nowMillis);
    // One frame of the glide: the way covered over the seconds, the speed lowered.
    ofPoint decay(float seconds);
    bool isGliding() const { return m_speed > kGlideSpeed; }

    float getSpeed() const { return m_speed; }
    const ofPoint& getDirection() const { return m_direction; }
    bool isActive() const { return m_active; }

private:
    ofPoint m_lastPoint;
    std::int64_t m_lastTime = 0;
    ofPoint m_direction;
    float m_speed = 0.0f;
    bool m_active = false;
};
