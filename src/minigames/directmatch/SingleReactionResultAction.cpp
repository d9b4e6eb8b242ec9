#include "minigames/directmatch/SingleReactionResultAction.h"

#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/MultipleMatchWithReactionResultAction.h"
#include "minigames/directmatch/NoMatchWithReactionResultAction.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/SingleMatchWithReactionResultAction.h"
#include "minigames/directmatch/TileAnimations.h"

namespace vo_directmatch {

SingleReactionResultAction::SingleReactionResultAction(LayoutMatchDirect& engine, CellPos cell, const std::string& name)
    : FieldAction(engine), m_cell(cell)
{
    if (name.empty())
        return;
    engine.addScore(10 + 10 * engine.chainCount);
    m_resultTile = engine.makeTile(name);
    if (!m_resultTile)
        return;
    m_resultTile->setPosition(engine.geometry().cellCentre(cell));
    popIn(m_resultTile.get());
}

void SingleReactionResultAction::finish()
{
    if (!m_resultTile)
        return;
    std::vector<CellPos> partners;
    for (const CellPos& offset : m_engine->directions()) {
        const CellPos next{m_cell.x + offset.x, m_cell.y + offset.y};
        RenderedMatch2Element* neighbour = m_engine->settledTile(next);
        if (neighbour != nullptr && m_engine->reactionOfTiles(m_resultTile.get(), neighbour) != nullptr)
            partners.push_back(next);
    }
    LayoutMatchDirect& engine = *m_engine;
    if (partners.empty()) {
        engine.queueAction(std::make_unique<NoMatchWithReactionResultAction>(engine, m_cell, std::move(m_resultTile)));
    } else if (partners.size() == 1) {
        engine.queueAction(std::make_unique<SingleMatchWithReactionResultAction>(engine, m_cell,
                                                                                 std::move(m_resultTile), partners[0]));
        engine.chainCount += 1;
    } else {
        engine.queueAction(
            std::make_unique<MultipleMatchWithReactionResultAction>(engine, m_cell, std::move(m_resultTile), partners));
        engine.chainCount += static_cast<std::int32_t>(partners.size());
    }
}

} // namespace vo_directmatch
