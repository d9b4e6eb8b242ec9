#pragma once

// A turn from one direction to another (degrees): a plain turn goes the shorter way round
// at an even pace; a decelerating turn slows down as it goes and comes to rest short of its
// end. The planet and its parallax layers turn this way.
struct PlanetTurn {
    float start = 0.0f;
    float target = 0.0f;
    float progress = 0.0f;
    float duration = 0.0f;
    float speed = 0.0f;
    bool decelerating = false;

    // Seconds; a turn of 0 seconds has speed 0 (the caller sets the target at once).
    void begin(float from, float to, float seconds, bool slowing);
    // Advances by dt seconds and gives the angle; span is the whole turn a decelerating turn
    // makes. The speed drops to 0 at the end.
    float step(float dt, float span);
};
