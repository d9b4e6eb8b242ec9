/*
 * Works out where pictures are drawn. contentRect scales a source evenly and centres it in the
 * bounds, while nineCell cuts a rectangle into three columns and three rows. Both depend on their
 * arguments alone.
 */
#include "render/widgets/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace imagegeometry {

ofRectangle contentRect(int mode, float width, float height, const ofRectangle& source)
{
    if (mode != kAspectFill && mode != kAspectFit)
        return {0.0f, 0.0f, width, height};
    const float sw = std::fabs(source.width);
    const float sh = std::fabs(source.height);
    // An empty source has no aspect ratio: nothing to place.
    if (sw == 0.0f || sh == 0.0f)
        return {0.0f, 0.0f, 0.0f, 0.0f};
    const float qx = width / sw;
    const float qy = height / sh;
    // A 100 × 50 source in 200 × 200 bounds has the ratios 2 and 4. Fill takes 4 and gives 400 ×
    // 200 at x -100; fit takes 2 and gives 200 × 100 at y 50.
    const float s = mode == kAspectFill ? std::max(qx, qy) : std::min(qx, qy);
    const float w = sw * s;
    const float h = sh * s;
    return {(width - w) / 2.0f, (height - h) / 2.0f, w, h};
}

ofRectangle nineCell(int i, const ofRectangle& rect, float cw, float ch)
{
    ofRectangle cell;
    // The column is i % 3 and the row i / 3: cell 5 is the right-hand cell of the middle row.
    switch (i % 3) {
    case 0:
        cell.x = rect.x;
        cell.width = cw;
        break;
    case 1:
        cell.x = rect.x + cw;
        cell.width = rect.width - 2.0f * cw;
        break;
    default:
        cell.x = rect.x + rect.width - cw;
        cell.width = cw;
        break;
    }
    switch (i / 3) {
    case 0:
        cell.y = rect.y;
        cell.height = ch;
        break;
    case 1:
        cell.y = rect.y + ch;
        cell.height = rect.height - 2.0f * ch;
        break;
    default:
        cell.y = rect.y + rect.height - ch;
        cell.height = ch;
        break;
    }
    return cell;
}

} // namespace imagegeometry
