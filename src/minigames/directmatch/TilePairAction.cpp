#include "minigames/directmatch/TilePairAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

namespace vo_directmatch {

TilePairAction::TilePairAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell)
    : FieldAction(engine), m_cell(cell), m_otherCell(otherCell)
{
    if (engine.settledTile(cell) == nullptr || engine.settledTile(otherCell) == nullptr)
        return;
    m_tile.reset(engine.takeSettled(cell));
    m_otherTile.reset(engine.takeSettled(otherCell));
    engine.placeAt(m_tile.get(), cell);
    engine.placeAt(m_otherTile.get(), otherCell);
}

void TilePairAction::update(float dt)
{
    updateTile(m_tile, dt);
    updateTile(m_otherTile, dt);
}

bool TilePairAction::isFinished() const
{
    return !hasBoth() || (m_tile->effectorsFinished() && m_otherTile->effectorsFinished());
}

void TilePairAction::draw()
{
    drawTile(m_tile);
    drawTile(m_otherTile);
}

} // namespace vo_directmatch
