#include "minigames/directmatch/SuccessfullMatchAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

SuccessfullMatchAction::SuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell)
    : FieldAction(engine), m_cell(cell), m_otherCell(otherCell)
{
    if (engine.settledTile(cell) == nullptr || engine.settledTile(otherCell) == nullptr)
        return;
    engine.chainCount = 0;
    engine.tutorial().requestStep("match");
    m_tile.reset(engine.takeSettled(cell));
    m_otherTile.reset(engine.takeSettled(otherCell));
    engine.placeAt(m_tile.get(), cell);
    engine.placeAt(m_otherTile.get(), otherCell);
    pushIntoTile(engine.geometry(), m_tile.get(), m_otherTile.get());
}

void SuccessfullMatchAction::update(float dt)
{
    updateTile(m_tile, dt);
    updateTile(m_otherTile, dt);
}

bool SuccessfullMatchAction::isFinished() const
{
    return !m_tile || !m_otherTile || (m_tile->effectorsFinished() && m_otherTile->effectorsFinished());
}

void SuccessfullMatchAction::draw()
{
    drawTile(m_tile);
    drawTile(m_otherTile);
}

void SuccessfullMatchAction::finish()
{
    m_engine->commitAction(m_tile.get(), m_otherTile.get(), m_otherCell, m_cell);
}

} // namespace vo_directmatch
