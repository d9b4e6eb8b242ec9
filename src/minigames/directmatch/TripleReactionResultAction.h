#pragma once

#include "minigames/directmatch/FieldAction.h"

#include <array>
#include <string>
#include <vector>

namespace vo_directmatch {

// A reaction with three results clears the row and the column through the cell.
class TripleReactionResultAction : public FieldAction {
public:
    TripleReactionResultAction(LayoutMatchDirect& engine, CellPos cell, const std::string& result1,
                               const std::string& result2, const std::string& result3);

    void update(float dt) override;
    bool isFinished() const override;
    void draw() override;
    std::size_t clearedCount() const;

private:
    CellPos m_cell;
    std::array<TilePtr, 3> m_results;
    std::vector<TilePtr> m_rowBefore;
    std::vector<TilePtr> m_rowAfter;
    std::vector<TilePtr> m_columnBefore;
    std::vector<TilePtr> m_columnAfter;
};

} // namespace vo_directmatch
