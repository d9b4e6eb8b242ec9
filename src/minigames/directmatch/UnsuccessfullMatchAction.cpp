/*
 * Handles a swap without a reaction: the constructor starts the bump animations and finish hands
 * both tiles back to the cells they came from.
 */
#include "minigames/directmatch/UnsuccessfullMatchAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"
#include "render/widgets/ButtonServices.h"

namespace vo_directmatch {

UnsuccessfullMatchAction::UnsuccessfullMatchAction(LayoutMatchDirect& engine, CellPos cell, CellPos otherCell)
    : TilePairAction(engine, cell, otherCell)
{
    if (!hasBoth())
        return;
    engine.tutorial().requestStep("nomatch");
    // Both positions are copied before an animation is attached, so the second tile bumps toward
    // where the first one stood, even if attaching already moves it.
    const ofPoint here = m_tile->getPosition();
    const ofPoint there = m_otherTile->getPosition();
    bumpAndReturn(engine.geometry(), there, m_tile.get());
    wobbleTile(there, m_tile.get(), 0.25f, 0.125f, 13.0f);
    bumpAndWobble(engine.geometry(), here, m_otherTile.get());
}

void UnsuccessfullMatchAction::finish()
{
    if (!hasBoth())
        return;
    playInterfaceSound("no");
    // release empties both pointers, so a second finish stops at hasBoth.
    m_engine->putSettled(m_cell, m_tile.release());
    m_engine->putSettled(m_otherCell, m_otherTile.release());
}

} // namespace vo_directmatch
