/*
 * Plays out a reaction with two results. The constructor builds both tiles, takes the line out of
 * the field in two halves, starts the animations and adds the score; update and draw then work on
 * these tiles until all have finished. If either result cannot be built, the action takes no line,
 * scores nothing and counts as finished at once.
 */
#include "minigames/directmatch/DoubleReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/LineClear.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

#include <cstdlib>

namespace vo_directmatch {

DoubleReactionResultAction::DoubleReactionResultAction(LayoutMatchDirect& engine, CellPos lineCell, CellPos cell,
                                                       const std::string& result1, const std::string& result2)
    : FieldAction(engine), m_cell(cell)
{
    if (result1.empty() || result2.empty())
        return;
    TilePtr first = engine.makeTile(result1);
    TilePtr second = engine.makeTile(result2);
    // A result the table lacks builds nothing: the line stays.
    if (!first || !second)
        return;
    engine.tutorial().requestStep("rockz");
    m_results = {std::move(first), std::move(second)};
    // The larger offset picks the direction: (3,2) against (4,2) gives 1 > 0, so row 2 goes; equal
    // offsets take the column. In a row 8 wide the first half covers x 0 to 2 and the second 3 to
    // 7, so lineCell itself belongs to the second.
    if (std::abs(lineCell.x - cell.x) > std::abs(lineCell.y - cell.y)) {
        m_lineBefore = takeLine(engine, CellPos{0, lineCell.y}, CellPos{1, 0}, lineCell.x);
        m_lineAfter = takeLine(engine, lineCell, CellPos{1, 0}, engine.getGridWidth() - lineCell.x);
    } else {
        m_lineBefore = takeLine(engine, CellPos{lineCell.x, 0}, CellPos{0, 1}, lineCell.y);
        m_lineAfter = takeLine(engine, lineCell, CellPos{0, 1}, engine.getGridHeight() - lineCell.y);
    }
    doubleResultShow(engine.geometry(), cell, m_results[0].get(), m_results[1].get(), tilePointers(m_lineBefore),
                     tilePointers(m_lineAfter));
    // Eight entries in the two halves give 30 + 80 = 110.
    engine.addScore(30 + 10 * static_cast<std::int32_t>(clearedCount()));
}

void DoubleReactionResultAction::update(float dt)
{
    for (const TilePtr& result : m_results)
        updateTile(result, dt);
    updateForward(m_lineBefore, dt);
    updateBackward(m_lineAfter, dt);
}

bool DoubleReactionResultAction::isFinished() const
{
    if (!m_results[0] || !m_results[1])
        return true;
    return tileFinished(m_results[0]) && tileFinished(m_results[1]) && allFinished(m_lineBefore) &&
           allFinished(m_lineAfter);
}

void DoubleReactionResultAction::draw()
{
    drawForward(m_lineBefore);
    drawBackward(m_lineAfter);
    for (const TilePtr& result : m_results)
        drawTile(result);
}

} // namespace vo_directmatch
