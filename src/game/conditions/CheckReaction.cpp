/*
 * Turns the "elements" names into a ReactionSource on load, which check() hands to the current
 * game.
 */
#include "game/conditions/CheckReaction.h"

#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

void CheckReaction::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_elements = readNameList(element, "elements");
    // Emptied first, so a repeated load does not add to the old sources.
    m_sources.clear();
    for (const std::string& name : m_elements)
        m_sources.add(name);
    LogicCondition::load(element);
}

bool CheckReaction::check()
{
    const Game* game = currentGame();
    return game != nullptr && game->isReactionDone(m_sources);
}

} // namespace Conditions
