/*
 * Slides and turns a background layer along with the planet. On each update the slide is worked
 * out afresh from the planet's offset and the mover's maxOffset(), so it keeps no state of its
 * own. The turn does keep state: rotateBy() records it in m_turn and update() steps it until its
 * speed falls to the stop threshold.
 */
#include "planet/PlanetParallax.h"

#include "planet/PlanetControl.h"
#include "planet/PlanetMover.h"
#include "render/widgets/Angle.h"
#include "render/widgets/Widget.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a layer of the given extent sits along one axis for the planet's offset v out of r.
float slideAxis(float v, float r, float layerExtent, float screenExtent, float factor)
{
    // Without a positive range the layer stays centred, which also avoids dividing by zero.
    const float h = r > 0.0f ? std::clamp(std::fabs(v) / r, 0.0f, 1.0f) : 0.0f;
    const float e = (layerExtent - screenExtent) * 0.5f;
    const float sign = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    // For a layer of 1200 on a screen of 1000, e is 100. At factor 1 the position runs from -200
    // at v = -r through -100 at rest to 0 at v = r.
    return e * h * sign * factor - e;
}

} // namespace

void PlanetParallax::init(PlanetControl* control, Widget* layer)
{
    m_control = control;
    m_layer = layer;
    // Stops a turn left from an earlier layer, even when the new one is null.
    m_turn.speed = 0.0f;
    if (layer == nullptr)
        return;
    layer->setRotation(Angle::fromDegrees(45.0f));
    m_offsetFactor = std::clamp(layer->getFloat("offset_factor", 1.0f), 0.0f, 1.0f);
    m_rotateFactor = std::clamp(layer->getFloat("rotate_factor", 1.0f), 0.0f, 1.0f);
}

void PlanetParallax::rotateBy(float duration, bool decelerating, float delta)
{
    if (m_control == nullptr || m_layer == nullptr)
        return;
    const float start = Angle::normalize(m_layer->getRotation().degrees());
    // The widget takes the normalized angle too, so the turn starts from the angle it shows.
    m_layer->setRotation(Angle::fromDegrees(start));
    m_turn.begin(start, start + m_rotateFactor * delta, duration, decelerating);
    if (duration == 0.0f)
        m_layer->setRotation(Angle::fromDegrees(m_turn.target));
}

void PlanetParallax::update(float dt)
{
    if (m_control == nullptr || m_layer == nullptr)
        return;
    slide();
    if (isTurning())
        turn(dt);
}

void PlanetParallax::slide()
{
    const ofPoint v = m_control->getPlanetOffset();
    const float r = m_control->getMover().maxOffset();
    const ofRectangle screen = m_control->getScreenRect();
    const ofRectangle& bounds = m_layer->getBounds();
    m_layer->setPosition(ofPoint(slideAxis(v.x, r, bounds.width, screen.width, m_offsetFactor),
                                 slideAxis(v.y, r, bounds.height, screen.height, m_offsetFactor), 0.0f));
}

void PlanetParallax::turn(float dt)
{
    // A decelerating turn goes the shorter way: the turn brought into [-180, 180].
    const float span = std::remainder(m_turn.target - m_turn.start, 360.0f);
    const float angle = m_turn.step(dt, span);
    m_layer->setRotation(Angle::fromDegrees(angle));
}
