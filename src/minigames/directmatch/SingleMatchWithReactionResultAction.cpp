#include "minigames/directmatch/SingleMatchWithReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

SingleMatchWithReactionResultAction::SingleMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell,
                                                                         TilePtr resultTile, CellPos partnerCell)
    : FieldAction(engine), m_cell(cell), m_partnerCell(partnerCell), m_resultTile(std::move(resultTile))
{
    engine.tutorial().requestStep("chain");
    // Without a result there is nothing to push: the partner stays in the field.
    if (m_resultTile)
        m_partnerTile.reset(engine.takeSettled(partnerCell));
    if (!m_partnerTile) {
        m_directionCursor = engine.directions().size();
        return;
    }
    searchStep();
}

void SingleMatchWithReactionResultAction::searchStep()
{
    const std::vector<CellPos>& directions = m_engine->directions();
    while (m_directionCursor < directions.size()) {
        const CellPos offset = directions[m_directionCursor];
        const CellPos next{m_cell.x + offset.x, m_cell.y + offset.y};
        if (next == m_partnerCell) {
            m_directionCursor = directions.size();
            m_engine->placeAt(m_resultTile.get(), m_cell);
            m_engine->placeAt(m_partnerTile.get(), m_partnerCell);
            pushIntoTile(m_engine->geometry(), m_resultTile.get(), m_partnerTile.get());
            return;
        }
        ++m_directionCursor;
        if (RenderedMatch2Element* neighbour = m_engine->settledTile(next)) {
            m_engine->placeAt(neighbour, next);
            m_engine->placeAt(m_resultTile.get(), m_cell);
            bumpAndWobble(m_engine->geometry(), m_resultTile->getPosition(), neighbour);
            bumpAndReturn(m_engine->geometry(), neighbour->getPosition(), m_resultTile.get());
            return;
        }
    }
}

void SingleMatchWithReactionResultAction::update(float dt)
{
    if (m_resultTile && m_resultTile->effectorsFinished())
        searchStep();
    updateTile(m_resultTile, dt);
    updateTile(m_partnerTile, dt);
}

bool SingleMatchWithReactionResultAction::isFinished() const
{
    if (!m_partnerTile)
        return true;
    return m_directionCursor >= m_engine->directions().size() && tileFinished(m_resultTile);
}

void SingleMatchWithReactionResultAction::draw()
{
    drawTile(m_resultTile);
    drawTile(m_partnerTile);
}

void SingleMatchWithReactionResultAction::finish()
{
    if (m_resultTile && m_partnerTile)
        m_engine->commitAction(m_resultTile.get(), m_partnerTile.get(), m_partnerCell, m_cell);
}

} // namespace vo_directmatch
