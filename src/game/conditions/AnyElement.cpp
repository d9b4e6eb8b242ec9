#include "game/conditions/AnyElement.h"

#include "game/Game.h"
#include "game/conditions/ConditionSupport.h"

namespace Conditions {

void AnyElement::load(const TiXmlElement* element)
{
    if (element == nullptr)
        return;
    m_elements = readNameList(element, "elements");
    LogicCondition::load(element);
}

bool AnyElement::check()
{
    const Game* game = currentGame();
    if (game == nullptr)
        return false;
    for (const std::string& name : m_elements) {
        if (game->isElementAvailable(name))
            return true;
    }
    return false;
}

} // namespace Conditions
