#pragma once

#include "core/geom/ofPoint.h"

#include <cstdint>

namespace vo_directmatch {

// A cell of the field: column x from 0 at the left, row y from 0 at the top.
struct CellPos {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const CellPos&) const = default;
};

// Where the field's cells lie in the engine's widget units.
struct FieldGeometry {
    std::int32_t originX = 4;
    std::int32_t originY = 35;
    std::int32_t cellWidth = 52;
    std::int32_t cellHeight = 52;

    // The centre of a cell, halves truncated as integers first.
    ofPoint cellCentre(CellPos cell) const
    {
        return ofPoint(static_cast<float>(originX + cell.x * cellWidth + cellWidth / 2),
                       static_cast<float>(originY + cell.y * cellHeight + cellHeight / 2));
    }
};

// The landing click: at most one sound per interval of wall-clock time, however many tiles
// land together. Kept in milliseconds: seconds in a float cannot hold today's time.
struct LandingClick {
    std::int64_t lastClickMillis = 0;
    std::int64_t clickIntervalMillis = 100;

    // Plays "element_click" when the interval has passed since the last one.
    void land();
};

} // namespace vo_directmatch
