/*
 * Plays out a reaction that yields three tiles. The constructor makes the results, moves the row
 * and column through the cell into four lists, starts the shared animation and adds the score.
 * From then on update advances the results and the four lists, draw paints them, and isFinished
 * waits until all have come to rest.
 */
#include "minigames/directmatch/TripleReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/LineClear.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

namespace vo_directmatch {

TripleReactionResultAction::TripleReactionResultAction(LayoutMatchDirect& engine, CellPos cell,
                                                       const std::string& result1, const std::string& result2,
                                                       const std::string& result3)
    : FieldAction(engine), m_cell(cell)
{
    // The checks come before the field is touched. With an empty name or a tile that cannot be
    // made, the lines stay in place, no score is added, m_results stays null and isFinished
    // reports true at once.
    if (result1.empty() || result2.empty() || result3.empty())
        return;
    TilePtr first = engine.makeTile(result1);
    TilePtr second = engine.makeTile(result2);
    TilePtr third = engine.makeTile(result3);
    if (!first || !second || !third)
        return;
    engine.tutorial().requestStep("rockz");
    m_results = {std::move(first), std::move(second), std::move(third)};
    m_rowBefore = takeLine(engine, CellPos{0, cell.y}, CellPos{1, 0}, cell.x);
    // The "after" parts start at the cell itself. In a field 8 wide with cell.x 3, the row splits
    // into 3 cells (0 to 2) and 5 cells (3 to 7).
    m_rowAfter = takeLine(engine, cell, CellPos{1, 0}, engine.getGridWidth() - cell.x);
    m_columnBefore = takeLine(engine, CellPos{cell.x, 0}, CellPos{0, 1}, cell.y);
    m_columnAfter = takeLine(engine, cell, CellPos{0, 1}, engine.getGridHeight() - cell.y);
    tripleResultShow(engine.geometry(), cell, m_results[0].get(), m_results[1].get(), m_results[2].get(),
                     tilePointers(m_rowBefore), tilePointers(m_rowAfter), tilePointers(m_columnBefore),
                     tilePointers(m_columnAfter));
    // Has to follow the takeLine calls, since the count comes from the lists they fill: 15 tiles
    // give 150 + 150 = 300.
    engine.addScore(150 + 10 * static_cast<std::int32_t>(clearedCount()));
}

std::size_t TripleReactionResultAction::clearedCount() const
{
    return m_rowBefore.size() + m_rowAfter.size() + m_columnBefore.size() + m_columnAfter.size();
}

void TripleReactionResultAction::update(float dt)
{
    for (const TilePtr& result : m_results)
        updateTile(result, dt);
    updateForward(m_rowBefore, dt);
    updateBackward(m_rowAfter, dt);
    updateForward(m_columnBefore, dt);
    updateBackward(m_columnAfter, dt);
}

bool TripleReactionResultAction::isFinished() const
{
    for (const TilePtr& result : m_results)
        if (!result)
            return true;
    for (const TilePtr& result : m_results)
        if (!tileFinished(result))
            return false;
    return allFinished(m_rowBefore) && allFinished(m_rowAfter) && allFinished(m_columnBefore) &&
           allFinished(m_columnAfter);
}

void TripleReactionResultAction::draw()
{
    drawForward(m_rowBefore);
    drawBackward(m_rowAfter);
    drawForward(m_columnBefore);
    drawBackward(m_columnAfter);
    // The results come last so that they lie over the cleared tiles.
    for (const TilePtr& result : m_results)
        drawTile(result);
}

} // namespace vo_directmatch
