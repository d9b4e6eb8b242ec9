#pragma once

#include "core/geom/ofRectangle.h"

#include <cstddef>
#include <vector>

// The arithmetic of the portrait play field: how many columns of group tiles at which
// scale, and where each tile of a column-by-column filling goes. Pure functions, so the
// tables can be checked without a screen.
namespace portrait {

struct GridShape {
    int columns = 1;
    float scale = 0.7f;
};

// The drawer grid and the off-screen layout.
GridShape gridShape(std::size_t groups);
// The column beside one or two open panes.
GridShape sideShape(std::size_t groups);

// One tile's place in a column-by-column filling.
struct ColumnCell {
    int column = 0;
    int row = 0;
    // The top of the tile's column: a last, shorter column is centred on its own.
    int top = 0;
};

struct ColumnFill {
    int rows = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::vector<ColumnCell> cells;
};

// n tiles of the shape's scale of the largest group picture, filled column by column into
// the field's height.
ColumnFill fillColumns(std::size_t groups, const GridShape& shape, float maxWidth, float maxHeight,
                       const ofRectangle& field);

} // namespace portrait
