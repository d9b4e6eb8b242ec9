/*
 * Empties the field while keeping its size, and finds cells by the address of a picture.
 */
#include "minigames/matchtrix/EltsGrid.h"

EltsGrid::~EltsGrid()
{
    // The qualified call names the version that runs, since a destructor does not dispatch to a
    // derived class.
    EltsGrid::clear();
}

void EltsGrid::clear()
{
    for (std::vector<GridElement>& row : getRows())
        for (GridElement& cell : row) {
            cell.setPicture(nullptr);
            cell.setBlockedFor(0.0f);
            // Not owned, so the pointer is only forgotten here.
            cell.setArriving(nullptr);
        }
}

bool EltsGrid::holdsPicture(const RenderedTetrisElement* picture) const
{
    return picture != nullptr && anyCell([picture](const GridElement& cell) { return cell.getPicture() == picture; });
}

bool EltsGrid::awaitsPicture(const RenderedTetrisElement* picture) const
{
    return picture != nullptr && anyCell([picture](const GridElement& cell) { return cell.getArriving() == picture; });
}
