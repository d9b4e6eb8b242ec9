#pragma once

#include "core/geom/ofPoint.h"
#include "minigames/directmatch/FieldGeometry.h"

#include <vector>

namespace graphic {
class Graphic;
}

// The direct-match game's tile animations: each recipe puts a few effectors on its tiles
// and returns; the tiles' own updates play them. Tiles squash along their travel and
// stretch across it. A recipe given a null tile does nothing. Positions are tile centres.
namespace vo_directmatch {

using TileList = std::vector<graphic::Graphic*>;

void squashMoveOut(graphic::Graphic* tile, const ofPoint& from, const ofPoint& to, int axis, float duration,
                   float start, float squash);
void squashMoveIn(graphic::Graphic* tile, const ofPoint& from, const ofPoint& to, int axis, float duration, float start,
                  float squash);
// Moves the tile toward the point, stopping short of it by the offset on each axis.
void approachTile(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float duration);
void returnFromApproach(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float start,
                        float duration);
// Moves the tile away from the point by the offset on each axis.
void recoilTile(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float duration);
void returnFromRecoil(const ofPoint& point, graphic::Graphic* tile, const ofPoint& offset, float start, float duration);
void wobbleTile(const ofPoint& point, graphic::Graphic* tile, float start, float duration, float distance);
void landingBounce(graphic::Graphic* tile);
// The pushing offset: 0.1875 of a cell on each axis.
ofPoint pushOffset(const FieldGeometry& geometry);
// A pushes into B, B gives way; both must exist.
void pushIntoTile(const FieldGeometry& geometry, graphic::Graphic* a, graphic::Graphic* b);
void bumpAndWobble(const FieldGeometry& geometry, const ofPoint& point, graphic::Graphic* tile);
void bumpAndReturn(const FieldGeometry& geometry, const ofPoint& point, graphic::Graphic* tile);
void popIn(graphic::Graphic* tile);
void vanish(graphic::Graphic* tile);
// Grows, then shrinks away turning four times; direction +1 or -1.
void spinAway(graphic::Graphic* tile, float start, float direction);
void doubleResultShow(const FieldGeometry& geometry, CellPos cell, graphic::Graphic* first, graphic::Graphic* second,
                      const TileList& before, const TileList& after);
void tripleResultShow(const FieldGeometry& geometry, CellPos cell, graphic::Graphic* first, graphic::Graphic* second,
                      graphic::Graphic* third, const TileList& rowBefore, const TileList& rowAfter,
                      const TileList& columnBefore, const TileList& columnAfter);
// No effectors, scale 1, no rotation, at the point.
void resetTilePose(graphic::Graphic* tile, const ofPoint& point);
// Shows a reacting pair: both nudge toward each other and wobble; busy for 2 s.
void hintPulse(graphic::Graphic* a, graphic::Graphic* b);

} // namespace vo_directmatch
