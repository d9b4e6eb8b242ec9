/*
 * Turns a number of groups into a column count and scale by stepped limits, then works out a
 * column, row and top edge for each tile. A caller takes a shape from one of the two tables and
 * passes it to the filling, which keeps no state.
 */
#include "play/portrait/PortraitGrid.h"

#include <algorithm>

namespace portrait {

GridShape gridShape(std::size_t n)
{
    if (n <= 4)
        return {1, 0.7f};
    if (n <= 8)
        return {2, 0.6f};
    if (n <= 15)
        return {3, 0.6f};
    if (n <= 19)
        return {4, 0.6f};
    if (n <= 26)
        return {4, 0.5f};
    return {4, 0.46f};
}

GridShape sideShape(std::size_t n)
{
    if (n <= 4)
        return {1, 0.7f};
    if (n <= 10)
        return {2, 0.6f};
    if (n <= 12)
        return {2, 0.5f};
    if (n <= 18)
        return {3, 0.5f};
    if (n <= 27)
        return {3, 0.42f};
    return {3, 0.38f};
}

ColumnFill fillColumns(std::size_t groups, const GridShape& shape, float maxWidth, float maxHeight,
                       const ofRectangle& field)
{
    // Rows are the count divided by the columns, rounded up: 5 groups in 2 columns give 3 rows.
    ColumnFill fill;
    const int n = static_cast<int>(groups);
    const int columns = std::max(1, shape.columns);
    fill.rows = std::min((n + columns - 1) / columns, n);
    fill.tileWidth = static_cast<int>(shape.scale * maxWidth);
    fill.tileHeight = static_cast<int>(shape.scale * maxHeight);
    // With no groups the row count is 0, so leaving here also avoids the modulo by zero in the
    // loop.
    if (n == 0)
        return fill;
    const auto topFor = [&](int count) {
        return static_cast<int>(field.y + (field.height - static_cast<float>(count * fill.tileHeight)) * 0.5f);
    };
    int top = topFor(fill.rows);
    for (int k = 0; k < n; ++k) {
        const int row = k % fill.rows;
        fill.cells.push_back({k / fill.rows, row, top});
        const int remaining = n - k - 1;
        // At the foot of a full column, a shorter remainder gets its own top. With 5 groups, 3
        // rows, a field 900 high from y 0 and tiles 200 high, the first column starts at 150 and
        // the second, holding 2, at 250.
        if (row == fill.rows - 1 && remaining > 0 && remaining < fill.rows)
            top = topFor(remaining);
    }
    return fill;
}

} // namespace portrait
