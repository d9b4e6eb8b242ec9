/*
 * Pairs the result tile, or a fresh copy of it, with each neighbour it reacts with, runs all the
 * pushes at once and then commits the pairs one by one. The constructor takes the partners off the
 * settled grid and starts the animations; finish() passes each pair to the engine.
 */
#include "minigames/directmatch/MultipleMatchWithReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

MultipleMatchWithReactionResultAction::MultipleMatchWithReactionResultAction(LayoutMatchDirect& engine, CellPos cell,
                                                                             TilePtr resultTile,
                                                                             const std::vector<CellPos>& partnerCells)
    : FieldAction(engine), m_cell(cell)
{
    engine.tutorial().requestStep("chain");
    if (!resultTile)
        return;
    // The name is read now because the first pair moves resultTile away, and later copies are made
    // from the name.
    const std::string name = resultTile->getName();
    for (const CellPos& partnerCell : partnerCells) {
        if (engine.settledTile(partnerCell) == nullptr)
            continue;
        TilePtr copy;
        // The first partner found gets the original tile, the others new ones. With three cells
        // and the second empty, the first uses the original, the third a copy, and two pairs
        // result.
        if (resultTile) {
            copy = std::move(resultTile);
            copy->clearEffectors();
        } else {
            copy = engine.makeTile(name);
        }
        // Leaving before takeSettled() keeps the partner on the grid when there is no copy to push
        // into it.
        if (!copy)
            continue;
        copy->setPosition(engine.geometry().cellCentre(cell));
        TilePtr partner(engine.takeSettled(partnerCell));
        engine.placeAt(partner.get(), partnerCell);
        pushIntoTile(engine.geometry(), copy.get(), partner.get());
        m_partnerCells.push_back(partnerCell);
        m_copies.push_back(std::move(copy));
        m_partnerTiles.push_back(std::move(partner));
    }
}

void MultipleMatchWithReactionResultAction::update(float dt)
{
    for (const TilePtr& tile : m_partnerTiles)
        updateTile(tile, dt);
    for (const TilePtr& tile : m_copies)
        updateTile(tile, dt);
}

bool MultipleMatchWithReactionResultAction::isFinished() const
{
    // With no pairs, as after a null result, the action is finished at once.
    return m_copies.empty() || (allFinished(m_partnerTiles) && allFinished(m_copies));
}

void MultipleMatchWithReactionResultAction::draw()
{
    for (const TilePtr& tile : m_partnerTiles)
        drawTile(tile);
    for (const TilePtr& tile : m_copies)
        drawTile(tile);
}

void MultipleMatchWithReactionResultAction::finish()
{
    // The engine gets raw pointers; the tiles stay owned by the two lists.
    for (std::size_t i = 0; i < m_copies.size(); ++i)
        m_engine->commitAction(m_copies[i].get(), m_partnerTiles[i].get(), m_partnerCells[i], m_cell);
}

} // namespace vo_directmatch
