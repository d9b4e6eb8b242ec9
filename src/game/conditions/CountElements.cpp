/*
 * Compares the number of opened elements in the current game with a loaded threshold; the progress
 * text shows that number without the threshold.
 */
#include "game/conditions/CountElements.h"

#include "core/text/OfUtils.h"
#include "core/text/XmlReaders.h"
#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

#include <tinyxml.h>

namespace Conditions {

void CountElements::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_count = getAttrInt(element, "count", m_count);
    LogicCondition::load(element);
}

bool CountElements::check()
{
    const Game* game = currentGame();
    // Without the test for 0, a missing "count" attribute would make the condition hold at once.
    if (game == nullptr || m_count <= 0)
        return false;
    return game->getOpenedElements().size() >= static_cast<std::size_t>(m_count);
}

std::string CountElements::getProgressText()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return {};
    return ofFormatString("%d", static_cast<int>(game->getOpenedElements().size()));
}

} // namespace Conditions
