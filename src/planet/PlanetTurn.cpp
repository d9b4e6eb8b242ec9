/*
 * Moves an angle from one direction to another frame by frame: begin stores the ends and the pace,
 * then each step advances progress and turns it into an angle.
 */
#include "planet/PlanetTurn.h"

#include "planet/PlanetControllerComponent.h"

#include <algorithm>

void PlanetTurn::begin(float from, float to, float seconds, bool slowing)
{
    start = from;
    target = to;
    decelerating = slowing;
    progress = 0.0f;
    duration = seconds;
    // Progress gained per second: a 2 second turn has speed 0.5, so a step of 0.5 s adds 0.25.
    speed = seconds == 0.0f ? 0.0f : 1.0f / seconds;
}

float PlanetTurn::step(float dt, float span)
{
    progress += dt * speed;
    float angle = 0.0f;
    if (!decelerating) {
        progress = std::clamp(progress, 0.0f, 1.0f);
        angle = planetgeometry::blendDirections(start, target, progress);
    } else {
        speed -= dt * speed * progress / duration;
        angle = start + span * progress / duration;
    }
    if (decelerating ? progress >= duration : progress >= 1.0f)
        speed = 0.0f;
    return angle;
}
