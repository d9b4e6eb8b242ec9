/*
 * Puts an unmatched result tile on its cell and starts its vanishing, while the action owns the
 * tile until the end. A null tile skips the setup, and there is then nothing to animate.
 */
#include "minigames/directmatch/NoMatchWithReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

NoMatchWithReactionResultAction::NoMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell,
                                                                 TilePtr resultTile)
    : FieldAction(engine), m_cell(cell), m_resultTile(std::move(resultTile))
{
    if (!m_resultTile)
        return;
    engine.placeAt(m_resultTile.get(), cell);
    vanish(m_resultTile.get());
}

} // namespace vo_directmatch
