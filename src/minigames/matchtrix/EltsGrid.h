#pragma once

#include "minigames/matchtrix/Grid.h"
#include "minigames/matchtrix/GridElement.h"

// The falling game's field (6 columns by 7 rows unless the layout says otherwise).
class EltsGrid : public Grid<GridElement> {
public:
    EltsGrid() = default;
    // Deletes every picture first.
    ~EltsGrid() override;

    // Keeps the size and the cells' properties: deletes every picture, empties the
    // arriving pictures and unblocks every cell, row by row.
    void clear() override;
    // Whether some cell holds this picture (never for null).
    bool holdsPicture(const RenderedTetrisElement* picture) const;
    // Whether some cell waits for this picture to drop in (never for null).
    bool awaitsPicture(const RenderedTetrisElement* picture) const;

private:
    template <class Test> bool anyCell(Test test) const
    {
        for (const std::vector<GridElement>& row : getRows())
            for (const GridElement& cell : row)
                if (test(cell))
                    return true;
        return false;
    }
};
