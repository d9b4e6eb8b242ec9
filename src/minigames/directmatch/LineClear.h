#pragma once

#include "minigames/directmatch/FieldAction.h"
#include "minigames/directmatch/TileAnimations.h"

#include <vector>

namespace vo_directmatch {

// Takes the settled tiles of the cells from (x, y) on, count cells in steps of (dx, dy),
// each placed at its cell; empty and outside cells are skipped.
std::vector<TilePtr> takeLine(LayoutMatchDirect& engine, CellPos from, CellPos step, int count);
// The raw pointers of a list, for the animation recipes.
TileList tilePointers(const std::vector<TilePtr>& tiles);
void updateForward(const std::vector<TilePtr>& tiles, float dt);
void updateBackward(const std::vector<TilePtr>& tiles, float dt);
void drawForward(const std::vector<TilePtr>& tiles);
void drawBackward(const std::vector<TilePtr>& tiles);

} // namespace vo_directmatch
