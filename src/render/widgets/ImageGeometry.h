#pragma once

#include "core/geom/ofRectangle.h"

// Where a picture widget draws: the destination of a content mode and the cells of a
// nine-patch. Plain maths, kept apart from the widgets so that it is tested on its own.
namespace imagegeometry {

enum ContentMode { kStretch = 0, kAspectFill = 1, kAspectFit = 2 };

// The destination of a source rectangle in bounds (0, 0, width, height): the bounds when
// stretched; centred at the size that covers (fill) or lies inside (fit) the bounds,
// keeping the source's aspect ratio. A mirrored (negative) source extent counts by its size.
ofRectangle contentRect(int mode, float width, float height, const ofRectangle& source);

// Cell i (0..8, row by row from the top left) of a rectangle cut into corners of cw × ch,
// edges and a centre.
ofRectangle nineCell(int i, const ofRectangle& rect, float cw, float ch);

} // namespace imagegeometry
