/*
 * Shared helpers for actions whose tile slots may be empty: an empty slot is skipped in updating
 * and drawing and counts as finished, so it cannot hold an action up.
 */
#include "minigames/directmatch/FieldAction.h"

#include "minigames/directmatch/RenderedMatch2Element.h"

#include <algorithm>

namespace vo_directmatch {

FieldAction::~FieldAction() = default;

void FieldAction::updateTile(const TilePtr& tile, float dt)
{
    if (tile)
        tile->update(dt);
}

void FieldAction::drawTile(const TilePtr& tile)
{
    if (tile)
        tile->draw();
}

bool FieldAction::tileFinished(const TilePtr& tile)
{
    return !tile || tile->effectorsFinished();
}

bool FieldAction::allFinished(const std::vector<TilePtr>& tiles)
{
    // An empty list is finished too.
    return std::all_of(tiles.begin(), tiles.end(), [](const TilePtr& tile) { return tileFinished(tile); });
}

} // namespace vo_directmatch
