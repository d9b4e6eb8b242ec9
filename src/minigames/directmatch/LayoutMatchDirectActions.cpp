// The field actions' side of the engine: queues, reactions of tiles that met, opening,
// points and the end of a level.
#include "core/events/EventBus.h"
#include "core/json/Json.h"
#include "core/json/JsonRef.h"
#include "core/localization/Localization.h"
#include "core/text/OfUtils.h"
#include "game/Game.h"
#include "game/GameFlowServices.h"
#include "game/ReactionSource.h"
#include "minigames/directmatch/DoubleReactionResultAction.h"
#include "minigames/directmatch/FieldAction.h"
#include "minigames/directmatch/LayoutMatchDirect.h"
#include "minigames/directmatch/RenderedMatch2Element.h"
#include "minigames/directmatch/SingleReactionResultAction.h"
#include "minigames/directmatch/TripleReactionResultAction.h"
#include "minigames/matchtrix/MiniGameBestScore.h"
#include "render/widgets/ButtonServices.h"

#include <algorithm>

namespace vo_directmatch {

// An action that is finished from the start runs its follow-up at once and never enters the queue,
// so finish() can be called from inside this method. Null is ignored.
void LayoutMatchDirect::queueAction(std::unique_ptr<FieldAction> action)
{
    if (!action)
        return;
    if (action->isFinished()) {
        action->finish();
        return;
    }
    m_matchQueue.push_back(std::move(action));
}

// Walks by index because finish() may append to this deque, which would invalidate iterators.
// After a removal the index stays put, as the next action has moved into that place.
void LayoutMatchDirect::processQueue(std::deque<std::unique_ptr<FieldAction>>& queue)
{
    bool removed = false;
    // Follow-ups may append to either queue; those are visited in the same walk.
    for (std::size_t i = 0; i < queue.size();) {
        if (!queue[i]->isFinished()) {
            ++i;
            continue;
        }
        // Taken out of the queue before finish(), so the follow-up sees the queues without it and
        // the action lives until its follow-up is done.
        std::unique_ptr<FieldAction> done = std::move(queue[i]);
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
        done->finish();
        removed = true;
    }
    // The field refills when the last action of both queues is gone. If a swap's follow-up queues
    // a result action, the queue isn't empty and the refill waits for that one. The idle time for
    // hints starts over as well.
    if (removed && m_matchQueue.empty() && m_shuffleQueue.empty()) {
        m_hintCountdown = m_hintDelay;
        settleAndRefill();
    }
}

void LayoutMatchDirect::processMatchQueue()
{
    processQueue(m_matchQueue);
}

void LayoutMatchDirect::processShuffleQueue()
{
    processQueue(m_shuffleQueue);
}

// Looks the reaction up again from the two tiles, tells the game, opens the results, scores and
// queues the action that shows them. Single and triple results go to otherCell; a double one uses
// both cells. Tiles without a reaction end it quietly.
void LayoutMatchDirect::commitAction(RenderedMatch2Element* tile, RenderedMatch2Element* otherTile, CellPos otherCell,
                                     CellPos cell)
{
    const PairReaction* found = reactionOfTiles(tile, otherTile);
    if (found == nullptr)
        return;
    // A copy, because the pointer leads into m_reactions, which setTables replaces; the calls
    // below then don't depend on the table staying put.
    const PairReaction reaction = *found;
    if (m_game != nullptr)
        m_game->tryReaction(ReactionSource(reaction.source1, reaction.source2));
    const int opened = openElement(reaction, true);
    if (opened > 0) {
        playInterfaceSound("new_element");
        // Points count newly opened results: two new elements give 200, known ones nothing.
        addScore(opened * 100);
    } else {
        playInterfaceSound("old_element");
    }
    const bool one = !reaction.result1.empty();
    const bool two = !reaction.result2.empty();
    const bool three = !reaction.result3.empty();
    // The results must be filled from the first on; a combination with a gap matches no branch and
    // queues nothing.
    if (one && !two && !three)
        queueAction(std::make_unique<SingleReactionResultAction>(*this, otherCell, reaction.result1));
    else if (one && two && !three)
        queueAction(
            std::make_unique<DoubleReactionResultAction>(*this, cell, otherCell, reaction.result1, reaction.result2));
    else if (one && two && three)
        queueAction(std::make_unique<TripleReactionResultAction>(*this, otherCell, reaction.result1, reaction.result2,
                                                                 reaction.result3));
}

// newGame also uses this, without the tutorial step. The names are checked against both the flags
// and the list, because the flags are refreshed only after the loop: a reaction that yields the
// same new element twice adds it once.
int LayoutMatchDirect::openElement(const PairReaction& reaction, bool requestTutorial)
{
    int added = 0;
    for (const std::string* result : reaction.results()) {
        if (result->empty())
            continue;
        const auto element = m_elements.find(*result);
        const bool flagged = element != m_elements.end() && element->second.opened;
        if (flagged || std::find(m_opened.begin(), m_opened.end(), *result) != m_opened.end())
            continue;
        m_opened.push_back(*result);
        ++added;
    }
    if (added > 0 && requestTutorial)
        m_tutorial.requestStep("new_element");
    // Runs even when nothing was added, so flags, refill pool and the shown count match the list
    // after each call.
    updateOpenedElements(m_opened);
    postOpenedEvent(true);
    return added;
}

void LayoutMatchDirect::addScore(std::int32_t points)
{
    m_score = MiniGameBestScore::addSaturated(m_score, points);
    // Zero points send neither event.
    if (points == 0)
        return;
    postScoreEvent(true);
    Json json;
    json.add("name", JsonType::String).setString("500212");
    // The report carries the new total, not the points just added.
    json.add("score", JsonType::Integer).setInt(m_score);
    dispatchNamedEvent("event_gamecenter_report_score", this, &json);
}

// The order counts: the text is built from the finished level before nextLevel moves the index,
// and save() comes last so that it runs with the new index in place.
void LayoutMatchDirect::levelUp()
{
    if (m_levels.empty())
        return;
    Level& level = m_levels[static_cast<std::size_t>(
        std::clamp<std::int32_t>(m_levelIndex, 0, static_cast<std::int32_t>(m_levels.size()) - 1))];
    level.passed = true;
    const std::string text = Localization::translate("LVL_UP") + "\n\n" + level.info;
    // The tag 1 comes back in onDialogClosed, which resumes play; until then kLevelUp holds step()
    // still.
    GameFlowServices::instance().setupMessageBox("/message_box/msg_box_yorn.xml", this, 1, text, "CONTINUE", "");
    m_state = kLevelUp;
    nextLevel();
    save();
}

} // namespace vo_directmatch
