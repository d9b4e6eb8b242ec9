/*
 * Moves a run of settled tiles out of the engine's grid into an owning list, then updates or draws
 * such a list from either end. The list keeps the order in which the cells were walked, so the
 * backward variants start with the tile taken last.
 */
#include "minigames/directmatch/LineClear.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

namespace vo_directmatch {

std::vector<TilePtr> takeLine(LayoutMatchDirect& engine, CellPos from, CellPos step, int count)
{
    std::vector<TilePtr> line;
    CellPos cell = from;
    for (int i = 0; i < count; ++i, cell = CellPos{cell.x + step.x, cell.y + step.y}) {
        TilePtr tile(engine.takeSettled(cell));
        // Skipped cells leave no gap, so a list index is not a cell offset: with the second of
        // three cells empty, entry 1 is the third cell's tile.
        if (!tile)
            continue;
        engine.placeAt(tile.get(), cell);
        line.push_back(std::move(tile));
    }
    return line;
}

// The pointers are borrowed and stay valid only while the owning list keeps its tiles.
TileList tilePointers(const std::vector<TilePtr>& tiles)
{
    TileList pointers;
    pointers.reserve(tiles.size());
    for (const TilePtr& tile : tiles)
        pointers.push_back(tile.get());
    return pointers;
}

void updateForward(const std::vector<TilePtr>& tiles, float dt)
{
    for (const TilePtr& tile : tiles)
        tile->update(dt);
}

void updateBackward(const std::vector<TilePtr>& tiles, float dt)
{
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
        (*it)->update(dt);
}

void drawForward(const std::vector<TilePtr>& tiles)
{
    for (const TilePtr& tile : tiles)
        tile->draw();
}

void drawBackward(const std::vector<TilePtr>& tiles)
{
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it)
        (*it)->draw();
}

} // namespace vo_directmatch
