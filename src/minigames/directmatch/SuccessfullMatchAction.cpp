#include "minigames/directmatch/SuccessfullMatchAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

SuccessfullMatchAction::SuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell)
    : TilePairAction(engine, cell, otherCell)
{
    if (!hasBoth())
        return;
    engine.chainCount = 0;
    engine.tutorial().requestStep("match");
    pushIntoTile(engine.geometry(), m_tile.get(), m_otherTile.get());
}

void SuccessfullMatchAction::finish()
{
    m_engine->commitAction(m_tile.get(), m_otherTile.get(), m_otherCell, m_cell);
}

} // namespace vo_directmatch
