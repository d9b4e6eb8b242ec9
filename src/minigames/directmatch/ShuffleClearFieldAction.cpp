/*
 * Empties both grids as soon as it is constructed. Settled tiles move into the action's own list,
 * which it updates and draws while they spin away, and falling tiles are deleted on the spot.
 */
#include "minigames/directmatch/ShuffleClearFieldAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/LineClear.h"
#include "minigames/directmatch/RenderedMatch2Element.h"

namespace vo_directmatch {

ShuffleClearFieldAction::ShuffleClearFieldAction(LayoutMatchDirect& engine) : FieldAction(engine)
{
    const std::int32_t height = engine.getGridHeight();
    for (std::int32_t y = height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < engine.getGridWidth(); ++x) {
            TilePtr tile(engine.takeSettled(CellPos{x, y}));
            if (!tile)
                continue;
            engine.placeAt(tile.get(), CellPos{x, y});
            // A column adds 0.25 and a row above the bottom 0.0625 to the offset. In a field 8
            // high, the tile at (2, 6) gets 0.5 + 0.0625 = 0.5625.
            spinAway(tile.get(), static_cast<float>(x) * 0.25f + static_cast<float>(height - 1 - y) * 0.0625f, 1.0f);
            m_tiles.push_back(std::move(tile));
        }
    }
    Grid& falling = engine.fallingGrid();
    for (std::int32_t x = 0; x < falling.getWidth(); ++x) {
        for (std::int32_t y = 0; y < falling.getHeight(); ++y) {
            delete falling.at(x, y).tile;
            // Without this the grid would keep a pointer to a deleted tile.
            falling.at(x, y).tile = nullptr;
        }
    }
}

void ShuffleClearFieldAction::update(float dt)
{
    updateForward(m_tiles, dt);
}

void ShuffleClearFieldAction::draw()
{
    drawForward(m_tiles);
}

} // namespace vo_directmatch
