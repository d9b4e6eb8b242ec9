#include "minigames/directmatch/UnsuccessfullMatchAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"
#include "render/widgets/ButtonServices.h"

namespace vo_directmatch {

UnsuccessfullMatchAction::UnsuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell)
    : FieldAction(engine), m_cell(cell), m_otherCell(otherCell)
{
    if (engine.settledTile(cell) == nullptr || engine.settledTile(otherCell) == nullptr)
        return;
    engine.tutorial().requestStep("nomatch");
    m_tile.reset(engine.takeSettled(cell));
    m_otherTile.reset(engine.takeSettled(otherCell));
    engine.placeAt(m_tile.get(), cell);
    engine.placeAt(m_otherTile.get(), otherCell);
    const ofPoint here = m_tile->getPosition();
    const ofPoint there = m_otherTile->getPosition();
    bumpAndReturn(engine.geometry(), there, m_tile.get());
    wobbleTile(there, m_tile.get(), 0.25f, 0.125f, 13.0f);
    bumpAndWobble(engine.geometry(), here, m_otherTile.get());
}

void UnsuccessfullMatchAction::update(float dt)
{
    updateTile(m_tile, dt);
    updateTile(m_otherTile, dt);
}

bool UnsuccessfullMatchAction::isFinished() const
{
    return !m_tile || !m_otherTile || (m_tile->effectorsFinished() && m_otherTile->effectorsFinished());
}

void UnsuccessfullMatchAction::draw()
{
    drawTile(m_tile);
    drawTile(m_otherTile);
}

void UnsuccessfullMatchAction::finish()
{
    if (!m_tile || !m_otherTile)
        return;
    playInterfaceSound("no");
    m_engine->putSettled(m_cell, m_tile.release());
    m_engine->putSettled(m_otherCell, m_otherTile.release());
}

} // namespace vo_directmatch
