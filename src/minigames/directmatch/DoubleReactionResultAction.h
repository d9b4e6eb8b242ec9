#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <array>
#include <string>
#include <vector>

namespace vo_directmatch {

// A reaction with two results clears the line of the swap: the results flash at the cell
// while both halves of the line spin away outward.
class DoubleReactionResultAction : public FieldAction {
public:
    // lineCell: the moving tile's cell; cell: the cell of the tile it met.
    DoubleReactionResultAction(LayoutMatchDirect& engine, CellPos lineCell, CellPos cell, const std::string& result1,
                               const std::string& result2);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;
    std::size_t clearedCount() const { return m_lineBefore.size() + m_lineAfter.size(); }

private:
    CellPos m_cell;
    std::array<TilePtr, 2> m_results;
    std::vector<TilePtr> m_lineBefore;
    std::vector<TilePtr> m_lineAfter;
};

} // namespace vo_directmatch
