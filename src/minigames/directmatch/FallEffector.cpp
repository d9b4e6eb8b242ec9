/*
 * Moves a tile down to its target row step by step. Constructor and destructor keep the tile's
 * link to its fall, update passes the frame time on to apply, and passing the row ends the
 * looping; finishing then bounces the tile and asks for the click.
 */
#include "minigames/directmatch/FallEffector.h"

#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

#include <algorithm>

namespace vo_directmatch {

FallEffector::FallEffector(const FieldGeometry& geometry, LandingClick& click, RenderedMatch2Element* tile,
                           CellPos targetCell, float delay, float initialVelocity, float acceleration)
    : graphic::Effector(delay, delay, true),
      m_geometry(&geometry),
      m_click(&click),
      m_targetCell(targetCell),
      m_velocity(initialVelocity),
      m_acceleration(acceleration),
      m_tile(tile)
{
    if (m_tile != nullptr)
        m_tile->setFallEffector(this);
}

FallEffector::~FallEffector()
{
    // The tile may name another fall by now, and that link must stay.
    if (m_tile != nullptr && m_tile->getFallEffector() == this)
        m_tile->setFallEffector(nullptr);
}

void FallEffector::update(float dt)
{
    // The step needs the frame's time to accelerate; the clock advances as the base's does.
    m_lastDt = dt;
    graphic::Effector::update(dt);
}

void FallEffector::apply()
{
    graphic::Graphic* target = getTarget();
    if (target == nullptr)
        return;
    // The velocity is a distance per step: from 0, with acceleration 50 and frames of 0.02, the
    // tile moves 1, then 2, then 3 units.
    m_velocity += m_acceleration * m_lastDt;
    // Read anew each step, so a target cell moved during the fall counts at once.
    const float rest = m_geometry->cellCentre(m_targetCell).y;
    float y = target->getPosition().y + m_velocity;
    if (y > rest) {
        y = rest;
        setLoop(false);
    }
    target->setPosition(ofPoint(target->getPosition().x, y));
}

void FallEffector::onFinish()
{
    landingBounce(m_tile);
    m_click->land();
}

std::unique_ptr<FallEffector> FallEffector::copy() const
{
    auto copied = std::make_unique<FallEffector>(*m_geometry, *m_click, nullptr, m_targetCell, getStartTime(),
                                                 m_velocity, m_acceleration);
    // The copy is not on the tile yet: it names the tile without claiming its fall.
    copied->m_tile = m_tile;
    copied->m_lastDt = m_lastDt;
    copied->setLoop(isLooping());
    copied->setSpeed(getSpeed());
    return copied;
}

float FallEffector::remainingDelay() const
{
    return std::max(0.0f, getStartTime() - getTime());
}

} // namespace vo_directmatch
